// The fast decimal-to-double step: the double nearest to w x 10^q from one 128-bit product, when that
// product can decide. Internal to core/.
#pragma once

#include <cstdint>

namespace quorvel::detail {

struct NearestBits {
  std::uint64_t bits;  // the pattern of the nearest double, when decided
  bool decided;
};

// The pattern of the double nearest to w x 10^q, ties to even, or undecided. Requires w >= 1 and
// kMinPowerOfTen <= q <= Binary64Decimal::max_exponent.
NearestBits NearestDouble(std::uint64_t w, int q) noexcept;

}  // namespace quorvel::detail
