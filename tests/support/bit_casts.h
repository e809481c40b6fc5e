// A double and its 64-bit pattern, both ways, in the words the tests use.
#pragma once

#include <bit>
#include <cstdint>

namespace quorvel::test {

inline double FromPattern(std::uint64_t pattern) { return std::bit_cast<double>(pattern); }
inline std::uint64_t Pattern(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace quorvel::test
