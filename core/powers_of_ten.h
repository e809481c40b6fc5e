// Powers of ten: as 128-bit binary mantissas, the one table behind the fast digit generator
// (digit_string.cpp) and the fast decimal parse (nearest_double.cpp); as the smallest doubles at or
// above them; and as exact doubles, for the parse's one-operation step. (As 64-bit integers they are
// bytes::kPowersOfTen.) Internal to core/.
//
// Every table here is computed at compile time from exact big-integer arithmetic, so no run time
// initialisation, no allocation and no guard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bit_patterns.h"

namespace quorvel::detail {

// 10^q = (high * 2^64 + low + delta) * 2^PowerOfTenBinaryExponent(q), with 2^63 <= high and
// 0 <= delta < 1: the mantissa is the top 128 bits of 10^q, truncated, so never above the true value.
// It is exact (delta = 0) exactly for 0 <= q <= kMaxExactPowerOfTen, where 5^q fits in 128 bits.
struct Mantissa128 {
  std::uint64_t high;
  std::uint64_t low;
};

inline constexpr int kMinPowerOfTen = -343;
inline constexpr int kMaxPowerOfTen = 340;
inline constexpr int kMaxExactPowerOfTen = 55;

// floor(q * log2(10)) - 127, the weight of the mantissa's lowest bit. The compile-time generator of
// the table checks this formula against the exact bit length of every entry.
constexpr int PowerOfTenBinaryExponent(int q) noexcept { return ((q * 217706) >> 16) - 127; }

extern const std::array<Mantissa128, kMaxPowerOfTen - kMinPowerOfTen + 1> kPowerOfTenMantissas;

// Requires kMinPowerOfTen <= q <= kMaxPowerOfTen.
inline const Mantissa128& PowerOfTenMantissa(int q) noexcept {
  return kPowerOfTenMantissas[static_cast<std::size_t>(q - kMinPowerOfTen)];
}

// The bit pattern of the smallest double >= 10^j, for kMinDecimalThreshold <= j <= kMaxDecimalThreshold
// (10^309 is beyond every double: its entry is the pattern of infinity). A positive finite double v
// has v >= 10^j exactly when its pattern is >= this one.
inline constexpr int kMinDecimalThreshold = Binary64Decimal::min_exponent;
inline constexpr int kMaxDecimalThreshold = Binary64Decimal::max_exponent + 1;
extern const std::array<std::uint64_t, kMaxDecimalThreshold - kMinDecimalThreshold + 1> kDecimalThresholds;

// Requires kMinDecimalThreshold <= j <= kMaxDecimalThreshold.
inline std::uint64_t DecimalThreshold(int j) noexcept {
  return kDecimalThresholds[static_cast<std::size_t>(j - kMinDecimalThreshold)];
}

// floor(t * log10(2)) for -1100 <= t <= 1100 (checked at compile time against the thresholds).
constexpr int FloorLog10OfPowerOfTwo(int t) noexcept { return (t * 315653) >> 20; }

// 10^0 .. 10^22 as doubles, all exact. Arithmetic on doubles rounds once, to nearest, with no wider
// intermediate format on this target (FLT_EVAL_METHOD 0, checked where it is relied on).
inline constexpr std::array<double, Binary64Decimal::max_exact_power + 1> kExactDoublePowers = [] {
  std::array<double, Binary64Decimal::max_exact_power + 1> table{};
  double power = 1;
  for (auto& entry : table) {
    entry = power;
    power *= 10;  // exact up to 10^22: 5^22 < 2^53
  }
  return table;
}();
static_assert(kExactDoublePowers[22] == 1e22);

}  // namespace quorvel::detail
