// Decimal to pattern, exactly: the decimal as a fraction num/den of big integers, its binary exponent,
// then p quotient bits by long division and the remainder, against one half, decides the rounding.
#include "formats/decimal_to_pattern.h"

#include <algorithm>
#include <cassert>

#include "bytes/byte_classes.h"
#include "formats/big_natural.h"

namespace quorvel::formats {
namespace {

using bytes::EqualIgnoringCase;
using detail::LargestOrdinal;
using detail::PatternAt;

// log10(2) from above, in hundred-thousandths: bounds on decimal exponents that settle the result
// without any big arithmetic.
constexpr std::int64_t kLog10Of2Above = 30103;
constexpr std::int64_t kScale = 100000;

struct NamedMode {
  std::string_view name, short_name;
  RoundingMode mode;
};
constexpr NamedMode kModes[] = {
    {"nearest-even", "rne", RoundingMode::kNearestEven},
    {"nearest-away", "rna", RoundingMode::kNearestAway},
    {"toward-zero", "rtz", RoundingMode::kTowardZero},
    {"up", "rtp", RoundingMode::kUp},
    {"down", "rtn", RoundingMode::kDown},
};

// Does rounding a value of this sign away from zero give the result in `mode` for an inexact value?
// (The nearest modes decide by the remainder instead.)
bool DirectedAway(RoundingMode mode, bool negative) {
  return (mode == RoundingMode::kUp && !negative) || (mode == RoundingMode::kDown && negative);
}
bool Nearest(RoundingMode mode) { return mode == RoundingMode::kNearestEven || mode == RoundingMode::kNearestAway; }

// A value past the largest finite one, after rounding.
Rounded Overflow(const Format& format, bool negative, RoundingMode mode, bool saturate) {
  const Pattern largest = PatternAt(format, negative, LargestOrdinal(format));
  // IEEE gives infinity in the nearest modes and when rounding away from zero, else the largest finite.
  if (saturate || !(Nearest(mode) || DirectedAway(mode, negative))) return {largest, Rounding::kOverflow};
  if (format.infinity) return {detail::InfinityPattern(format, negative), Rounding::kOverflow};
  if (format.has_nan()) return {detail::NaNPattern(format, negative), Rounding::kOverflow};
  return {largest, Rounding::kOverflow};
}

// A non-zero value under half the smallest subnormal (or under the smallest value of a format without
// zero).
Rounded Tiny(const Format& format, bool negative, RoundingMode mode) {
  if (!format.subnormals) return {PatternAt(format, false, 0), Rounding::kUnderflow};
  if (DirectedAway(mode, negative)) {
    // The smallest subnormal; with one significant bit there is none and this is the smallest normal.
    const bool subnormal = format.trailing_bits() > 0;
    return {PatternAt(format, negative, 1), subnormal ? Rounding::kUnderflow : Rounding::kRounded};
  }
  return {PatternAt(format, negative && format.negative_zero(), 0), Rounding::kUnderflow};
}

}  // namespace

std::optional<RoundingMode> RoundingModeNamed(std::string_view name) {
  for (const auto& named : kModes) {
    if (EqualIgnoringCase(name, named.name) || EqualIgnoringCase(name, named.short_name)) return named.mode;
  }
  return std::nullopt;
}

std::string_view RoundingModeName(RoundingMode mode) {
  for (const auto& named : kModes) {
    if (named.mode == mode) return named.name;
  }
  return "nearest-even";
}

std::string_view RoundingName(Rounding rounding) {
  switch (rounding) {
    case Rounding::kExact: return "exact";
    case Rounding::kRounded: return "rounded";
    case Rounding::kUnderflow: return "underflow";
    case Rounding::kOverflow: return "overflow";
    case Rounding::kInvalid: return "invalid";
    case Rounding::kClamped: return "clamped";
  }
  return "-";
}

std::optional<Rounded> Round(const Format& format, const Decimal& decimal, RoundingMode mode, bool saturate) {
  const bool negative = decimal.negative;
  const bool zero = decimal.kind == Decimal::Kind::kNumber && decimal.digits.empty();
  // Step 0: what has no place in the format, and the values that are not numbers.
  if (!format.sign && (decimal.kind == Decimal::Kind::kNaN || negative || zero)) {
    return Rounded{detail::NaNPattern(format, false), Rounding::kInvalid};
  }
  switch (decimal.kind) {
    case Decimal::Kind::kNaN:
      if (!format.has_nan()) return std::nullopt;
      return Rounded{detail::NaNPattern(format, negative), Rounding::kExact};
    case Decimal::Kind::kInfinity:
      if (saturate || !format.infinity) return Overflow(format, negative, RoundingMode::kNearestEven, saturate);
      return Rounded{detail::InfinityPattern(format, negative), Rounding::kExact};
    case Decimal::Kind::kNumber: break;
  }
  if (zero) return Rounded{PatternAt(format, negative && format.negative_zero(), 0), Rounding::kExact};

  // Step 1: settle values far out of range by the place of the first digit, k: 10^k <= |x| < 10^(k+1).
  // Above: 10^k >= 2^(emax+1), past every finite value. Below: 10^(k+1) <= 2^(emin-p), under half the
  // smallest subnormal.
  const int p = format.precision();
  const int trailing = format.trailing_bits();
  const int emin = format.emin();
  const Pattern largest = LargestOrdinal(format);
  const int emax = detail::ValueAt(format, false, largest).e + trailing;
  // Held to a million first, far past every format's range, so that the products below cannot overflow.
  constexpr std::int64_t kFar = 1'000'000;
  const std::int64_t k = std::clamp<std::int64_t>(decimal.exponent, -kFar, kFar);
  if (k * kScale >= std::int64_t{emax + 1} * kLog10Of2Above + kScale) return Overflow(format, negative, mode, saturate);
  if ((k + 1) * kScale <= std::int64_t{emin - p} * kLog10Of2Above - kScale) return Tiny(format, negative, mode);

  // Step 2: every value of the format and every midpoint between two is a multiple of 2^(emin-p),
  // hence of 10^(emin-p). Digits below 10^(emin-p-1) can only tell "above" from "equal": they are
  // replaced by one '5' there when any is non-zero, which keeps every comparison with a midpoint and
  // every value, and so the rounding in every mode.
  const std::int64_t lowest_kept = emin - p - 1;
  const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(k - lowest_kept + 1, 1));
  std::string digits = decimal.digits;
  if (digits.size() > kept) {
    digits.resize(kept);
    digits += '5';
  }
  const std::int64_t low = k - static_cast<std::int64_t>(digits.size() - 1);  // weight of the last digit

  // Step 3: |x| = num / den.
  BigNatural num = BigNatural::FromDecimal(digits);
  BigNatural den(1);
  if (low >= 0) {
    num.MultiplyByPowerOfTen(low);
  } else {
    den.MultiplyByPowerOfTen(-low);
  }

  // Step 4: E = floor(log2 |x|), one of two values given by the bit lengths.
  int exponent = num.BitLength() - den.BitLength();
  {
    BigNatural a = num, b = den;
    (exponent >= 0 ? b : a).ShiftLeft(std::abs(exponent));
    if (Compare(a, b) < 0) --exponent;
  }
  if (exponent > emax) return Overflow(format, negative, mode, saturate);
  // Without subnormals nothing lies below the lowest binade: its first value stands for all.
  if (exponent < emin && !format.subnormals) return Tiny(format, negative, mode);

  // Step 5: q = floor(|x| / 2^u), u the weight of the last place at E; q < 2^p.
  const int binade = std::max(exponent, emin);
  const int u = binade - trailing;
  if (u < 0) {
    num.ShiftLeft(-u);
  } else {
    den.ShiftLeft(u);
  }
  BigNatural divisor = den;
  divisor.ShiftLeft(p - 1);
  Pattern q = 0;
  for (int bit = p - 1; bit >= 0; --bit) {
    if (Compare(num, divisor) >= 0) {
      num.Subtract(divisor);
      q = q | Bit(bit);
    }
    if (bit > 0) divisor.ShiftRightOne();
  }

  // Step 6: the remainder against half of den, and the mode, decide.
  const bool exact = num.IsZero();
  bool up = false;
  if (!exact) {
    num.ShiftLeft(1);
    const int half = Compare(num, den);
    switch (mode) {
      case RoundingMode::kNearestEven: up = half > 0 || (half == 0 && q.TestBit(0)); break;
      case RoundingMode::kNearestAway: up = half >= 0; break;
      case RoundingMode::kTowardZero: up = false; break;
      case RoundingMode::kUp: up = !negative; break;
      case RoundingMode::kDown: up = negative; break;
    }
  }

  // The place in the format's order; a carry out of the significand moves into the next binade.
  const Pattern ordinal = (Pattern{static_cast<std::uint64_t>(binade - emin)} << trailing) + q + Pattern{up ? 1u : 0u} -
                          (format.subnormals ? Pattern{} : Bit(trailing));
  if (ordinal > largest) return Overflow(format, negative, mode, saturate);
  if (exact) return Rounded{PatternAt(format, negative, ordinal), Rounding::kExact};
  const bool tiny = format.subnormals && ordinal < Bit(trailing);
  const bool sign = negative && (!ordinal.IsZero() || format.negative_zero());
  return Rounded{PatternAt(format, sign, ordinal), tiny ? Rounding::kUnderflow : Rounding::kRounded};
}

}  // namespace quorvel::formats
