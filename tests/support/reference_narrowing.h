// A second way to narrow a double to single precision, for tests to check the program's against: on
// the integer fields of the pattern, round to nearest and ties to even spelt out step by step, with
// gradual underflow and overflow to infinity. The program narrows through the hardware; this never
// touches floating point.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quorvel::reference {

// The binary32 pattern nearest to the binary64 pattern `d`, which must not be a NaN.
inline std::uint32_t Narrow(std::uint64_t d) {
  const std::uint32_t sign = static_cast<std::uint32_t>(d >> 63) << 31;
  const int biased = static_cast<int>(d >> 52 & 0x7FF);
  const std::uint64_t fraction = d & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return sign | 0x7F800000;  // an infinity stays one
  if (biased == 0 && fraction == 0) return sign;
  // The value is m x 2^e, m an integer of at most 53 bits.
  const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int e = (biased == 0 ? 1 : biased) - 1075;
  // The single keeps 24 bits from the value's top bit down, but none below 2^-149.
  const int top = 63 - std::countl_zero(m) + e;
  const int f = std::max(top - 23, -149);
  const int dropped = f - e;
  std::uint64_t n;
  if (dropped <= 0) {
    n = m << -dropped;
  } else if (dropped > 63) {
    n = 0;  // below a quarter of the smallest subnormal
  } else {
    n = m >> dropped;
    const std::uint64_t rest = m & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (n & 1) != 0)) ++n;
  }
  // n x 2^f: a carry to 2^24 moves into the next binade; below 2^23 it is subnormal.
  int exponent = f;
  if (n == std::uint64_t{1} << 24) {
    n >>= 1;
    ++exponent;
  }
  if (n < std::uint64_t{1} << 23) return sign | static_cast<std::uint32_t>(n);
  const int field = exponent + 150;
  if (field >= 0xFF) return sign | 0x7F800000;
  return sign | static_cast<std::uint32_t>(field) << 23 | static_cast<std::uint32_t>(n & 0x7FFFFF);
}

}  // namespace quorvel::reference
