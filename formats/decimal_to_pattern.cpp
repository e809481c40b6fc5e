// Decimal to pattern, exactly: the decimal as a fraction num/den of big integers, its binary exponent,
// then p quotient bits by long division and the remainder against one half.
#include <algorithm>
#include <cassert>

#include "formats/exact_arithmetic.h"
#include "formats/ieee_formats.h"

namespace quorvel::formats {
namespace {

using detail::BigNatural;
using detail::Bit;
using detail::u128;

// log10(2) from above, in hundred-thousandths: bounds on decimal exponents that settle the result
// without any big arithmetic.
constexpr std::int64_t kLog10Of2Above = 30103;
constexpr std::int64_t kScale = 100000;

Pattern NaNPattern(const Format& format, bool negative) {
  const int trailing = format.precision() - 1;
  Pattern fraction = Bit(trailing - 1);  // the quiet bit, no payload
  if (format.explicit_integer_bit) fraction |= Bit(trailing);
  const Pattern exponent = (Pattern{1} << format.exponent_bits) - 1;
  const Pattern sign = negative ? Bit(format.total_bits() - 1) : 0;
  return sign | exponent << format.fraction_bits | fraction;
}

}  // namespace

Rounded Round(const Format& format, const Decimal& decimal) {
  const bool negative = decimal.negative;
  const u128 infinity = detail::InfinityOrdinal(format);
  const Rounded overflow{detail::PatternAt(format, negative, infinity), Rounding::kOverflow};
  const Rounded underflow{detail::PatternAt(format, negative, 0), Rounding::kUnderflow};
  switch (decimal.kind) {
    case Decimal::Kind::kNaN: return {NaNPattern(format, negative), Rounding::kExact};
    case Decimal::Kind::kInfinity: return {detail::PatternAt(format, negative, infinity), Rounding::kExact};
    case Decimal::Kind::kNumber: break;
  }
  if (decimal.digits.empty()) return {detail::PatternAt(format, negative, 0), Rounding::kExact};

  // Step 1: settle values far out of range by the place of the first digit, k: 10^k <= |x| < 10^(k+1).
  // Above: 10^k >= 2^(emax+1), past every finite value. Below: 10^(k+1) <= 2^(emin-p), under half the
  // smallest subnormal.
  const int p = format.precision();
  // Held to a million first, far past every format's range, so that the products below cannot overflow.
  constexpr std::int64_t kFar = 1'000'000;
  const std::int64_t k = std::clamp<std::int64_t>(decimal.exponent, -kFar, kFar);
  if (k * kScale >= std::int64_t{format.emax() + 1} * kLog10Of2Above + kScale) return overflow;
  if ((k + 1) * kScale <= std::int64_t{format.emin() - p} * kLog10Of2Above - kScale) return underflow;

  // Step 2: every value of the format and every midpoint between two is a multiple of 2^(emin-p),
  // hence of 10^(emin-p). Digits below 10^(emin-p-1) can only tell "above" from "equal": they are
  // replaced by one '5' there when any is non-zero, which keeps every comparison with a midpoint.
  const std::int64_t lowest_kept = format.emin() - p - 1;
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
    num.MultiplyByPowerOfTen(static_cast<int>(low));
  } else {
    den.MultiplyByPowerOfTen(static_cast<int>(-low));
  }

  // Step 4: E = floor(log2 |x|), one of two values given by the bit lengths.
  int exponent = num.BitLength() - den.BitLength();
  {
    BigNatural a = num, b = den;
    (exponent >= 0 ? b : a).ShiftLeft(std::abs(exponent));
    if (Compare(a, b) < 0) --exponent;
  }
  if (exponent > format.emax()) return overflow;

  // Step 5: q = floor(|x| / 2^u), u the weight of the last place at E; q < 2^p.
  const int binade = std::max(exponent, format.emin());
  const int u = binade - p + 1;
  if (u < 0) {
    num.ShiftLeft(-u);
  } else {
    den.ShiftLeft(u);
  }
  BigNatural divisor = den;
  divisor.ShiftLeft(p - 1);
  u128 q = 0;
  for (int bit = p - 1; bit >= 0; --bit) {
    if (Compare(num, divisor) >= 0) {
      num.Subtract(divisor);
      q |= Bit(bit);
    }
    if (bit > 0) divisor.ShiftRightOne();
  }

  // Step 6: the remainder against half of den decides: nearest, ties to even.
  const bool exact = num.IsZero();
  num.ShiftLeft(1);
  const int half = Compare(num, den);
  const bool up = half > 0 || (half == 0 && (q & 1) != 0);

  // The place in the format's order; a carry out of the significand moves into the next binade.
  const u128 ordinal = (u128(binade + format.bias() - 1) << (p - 1)) + q + (up ? 1 : 0);
  if (ordinal >= infinity) return overflow;
  const Rounding rounding = exact ? Rounding::kExact : ordinal < Bit(p - 1) ? Rounding::kUnderflow : Rounding::kRounded;
  return {detail::PatternAt(format, negative, ordinal), rounding};
}

}  // namespace quorvel::formats
