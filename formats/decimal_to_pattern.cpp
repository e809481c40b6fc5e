// Decimal to pattern, exactly: the decimal as a fraction X / P of big decimal integers, |x| in units of
// half the last place at its binary exponent; the quotient's p + 1 bits are the significand and the
// half, and whether the division is exact decides the rest of the rounding.
#include "formats/decimal_to_pattern.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "bytes/byte_classes.h"
#include "formats/decimal_natural.h"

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

// A bound on floor(log2 x) that is it or one below, for x of significant digits `digits` (the first
// not 0), the first of weight 10^k, |k| <= 10^6: log2 of the first seventeen digits and k log2(10) in
// doubles are within 10^-8 of log2 x, and 10^-6 less is below it but not by a whole unit.
int FloorLog2Below(std::string_view digits, std::int64_t k) {
  constexpr std::size_t kLeading = 17;
  constexpr double kLog2Of10 = 3.32192809488736234787;
  constexpr double kMargin = 1e-6;
  const std::size_t n = std::min(digits.size(), kLeading);
  double leading = 0;
  for (std::size_t i = 0; i < n; ++i) leading = leading * 10 + (digits[i] - '0');
  const double log2x = std::log2(leading) + static_cast<double>(k - static_cast<std::int64_t>(n) + 1) * kLog2Of10;
  return static_cast<int>(std::floor(log2x - kMargin));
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

  // Step 2: E = floor(log2 |x|), first as a bound e0 at most one below it, from the leading digits.
  // The quotient below tells e0's error exactly, so the bound only has to be good, not right.
  int e0 = FloorLog2Below(decimal.digits, k);
  int binade = 0;
  Pattern c;            // floor(|x| / 2^(binade - p)): the significand and one bit more, the half
  bool sticky = false;  // |x| lies above c units of 2^(binade - p)
  for (;;) {
    binade = std::max(e0, emin);
    // Step 3: |x| in units of 2^s, s = binade - p (half the last place at e0), as a fraction X / P.
    // Every multiple of 2^s is one of 10^min(s, 0): digits below 10^(min(s, 0) - 1) can only tell
    // "above" from "equal", and are replaced by one '5' where any is not zero, which keeps both.
    const std::int64_t s = binade - p;
    const std::int64_t lowest_kept = std::min<std::int64_t>(s, 0) - 1;
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(k - lowest_kept + 1, 1));
    const bool cut = decimal.digits.size() > kept;
    DecimalNatural x = DecimalNatural::FromDecimal(std::string_view(decimal.digits).substr(0, kept));
    if (cut) x.MultiplySmall(10).Add(DecimalNatural(5));
    const std::size_t count = cut ? kept + 1 : decimal.digits.size();
    const std::int64_t low = k - static_cast<std::int64_t>(count) + 1;  // the weight of the last digit
    // |x| / 2^s = digits x 10^low x 2^-s, where 2^-s = 10^-s / 5^-s for s < 0: with a = low - min(s, 0)
    // and Scaled(1, s) = 2^s or 5^-s, X = digits x 10^max(a, 0) and P = Scaled(1, s) x 10^max(-a, 0).
    const std::int64_t a = low - std::min<std::int64_t>(s, 0);
    DecimalNatural unit = DecimalNatural::Scaled(1, s);
    x.MultiplyByPowerOfTen(std::max<std::int64_t>(a, 0));
    unit.MultiplyByPowerOfTen(std::max<std::int64_t>(-a, 0));

    // Step 4: the quotient, below 2^(p+2) when e0 is E or E - 1, and whether it is exact.
    const std::optional<Pattern> quotient = x.DivideBy(unit, p + 2);
    if (!quotient) {  // e0 more than one below E
      ++e0;
      continue;
    }
    if (binade > emin && *quotient < Bit(p)) {  // e0 above E
      --e0;
      continue;
    }
    c = *quotient;
    sticky = !x.IsZero();
    break;
  }
  // One bit too many: |x| lies in the binade above.
  if (c >= Bit(p + 1)) {
    sticky = sticky || c.TestBit(0);
    c = c >> 1;
    ++binade;
  }
  if (binade > emax) return Overflow(format, negative, mode, saturate);
  // Without subnormals nothing lies below the lowest binade: its first value stands for all.
  if (!format.subnormals && c < Bit(p)) return Tiny(format, negative, mode);

  // Step 5: q = floor(|x| / 2^u), u the weight of the last place in the binade; q < 2^p.
  const Pattern q = c >> 1;
  const bool half_bit = c.TestBit(0);

  // Step 6: the rest below the last place against half of it, and the mode, decide.
  const bool exact = !half_bit && !sticky;
  bool up = false;
  if (!exact) {
    const int half = !half_bit ? -1 : sticky ? 1 : 0;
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
