// The big integer's fast parts against slow ones, on random sizes from fixed seeds: Karatsuba's
// product and the square against the schoolbook product, the division against its definition, and
// decimal-to-pattern rounding, which divides decimal integers, against long division in binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formats/decimal_natural.h"
#include "formats/decimal_to_pattern.h"
#include "formats/format_model.h"
#include "formats/limbs.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"
#include "tests/support/reference_natural.h"

namespace quorvel::formats {
namespace {

using limbs::Limbs;
using reference::BinaryNatural;

// n random limbs, shaped to carry: all random, all B - 1 (every column and sum carries), runs of zeros
// and of B - 1, or B - 1 in the top half over 0 to 2 below.
Limbs RandomLimbs(std::mt19937_64& random, std::size_t n) {
  Limbs x(n);
  const auto shape = random() % 4;
  for (std::size_t i = 0; i < n; ++i) {
    switch (shape) {
      case 0: x[i] = random() % limbs::kBase; break;
      case 1: x[i] = limbs::kBase - 1; break;
      case 2: x[i] = (i / 7) % 2 == 0 ? 0 : limbs::kBase - 1 - random() % 2; break;
      default: x[i] = i >= n / 2 ? limbs::kBase - 1 : random() % 3; break;
    }
  }
  if (n > 0 && x.back() == 0) x.back() = 1;
  return x;
}

TEST(BigInteger, ProductsAndSquaresMatchTheSchoolbook) {
  std::mt19937_64 random(61);
  // Around the Karatsuba threshold and its doublings (odd halves, sums that carry into one more limb),
  // unequal sizes that go in pieces, then random sizes up to 700 limbs.
  const std::size_t t = limbs::kKaratsubaLimbs;
  std::vector<std::pair<std::size_t, std::size_t>> sizes = {{1, 1},
                                                            {t - 1, t - 1},
                                                            {t, t},
                                                            {t + 1, t + 1},
                                                            {2 * t - 1, 2 * t - 1},
                                                            {2 * t, 2 * t},
                                                            {2 * t + 1, 2 * t + 1},
                                                            {4 * t + 3, 4 * t + 3},
                                                            {t, 3 * t + 5},
                                                            {t + 1, 7 * t},
                                                            {2 * t + 5, 5 * t},
                                                            {1, 9 * t},
                                                            {t - 1, 900}};
  for (int i = 0; i < 60; ++i) sizes.emplace_back(random() % 700 + 1, random() % 700 + 1);
  for (int i = 0; i < 30; ++i) {
    const std::size_t n = random() % 700 + 1;
    sizes.emplace_back(n, n);
  }
  for (const auto& [n, m] : sizes) {
    const Limbs a = RandomLimbs(random, n), b = RandomLimbs(random, m);
    Limbs fast = a, slow = a;
    limbs::Multiply(fast, b);
    limbs::MultiplySchoolbook(slow, b);
    ASSERT_EQ(fast, slow) << n << " x " << m;
    Limbs square = a, square_slow = a;
    limbs::Multiply(square, square);
    limbs::MultiplySchoolbook(square_slow, a);
    ASSERT_EQ(square, square_slow) << n << " squared";
  }
}

// Products of the schoolbook's against the binary big integer's, so that the reference itself is not
// only held against the code it checks.
TEST(BigInteger, TheSchoolbookMatchesTheBinaryBigInteger) {
  std::mt19937_64 random(62);
  for (int i = 0; i < 20; ++i) {
    auto text = [&](std::size_t digits) {
      std::string s(1, static_cast<char>('1' + random() % 9));
      while (s.size() < digits) s += static_cast<char>('0' + random() % 10);
      return s;
    };
    const std::string a = text(random() % 2000 + 1), b = text(random() % 2000 + 1);
    const BinaryNatural binary_a = BinaryNatural::FromDecimal(a);
    BinaryNatural product;
    for (const char c : b)
      product.MultiplySmall(10).Add(BinaryNatural(binary_a).MultiplySmall(static_cast<std::uint64_t>(c - '0')));
    EXPECT_EQ(DecimalNatural::FromDecimal(a).Multiply(DecimalNatural::FromDecimal(b)).ToDecimal(), product.ToDecimal());
  }
}

// q = floor(x / d) is below 2^bits, q d <= x < (q + 1) d, and the remainder left is x - q d; or there
// is no quotient and x >= 2^bits d.
void CheckDivision(const DecimalNatural& x, const DecimalNatural& d, int bits) {
  DecimalNatural remainder = x;
  const std::optional<Pattern> q = remainder.DivideBy(d, bits);
  const std::string where =
      x.ToDecimal().substr(0, 40) + "... / " + d.ToDecimal().substr(0, 40) + "... bits " + std::to_string(bits);
  if (!q) {
    DecimalNatural limit = d;
    limit.MultiplyBy(LowMask(bits)).Add(d);  // 2^bits d
    ASSERT_GE(Compare(x, limit), 0) << where;
    return;
  }
  ASSERT_LT(q->BitWidth(), bits + 1) << where;
  DecimalNatural below = d, above = d;
  below.MultiplyBy(*q);
  above.MultiplyBy(*q).Add(d);
  ASSERT_LE(Compare(below, x), 0) << where;
  ASSERT_GT(Compare(above, x), 0) << where;
  ASSERT_EQ(below.Add(remainder).ToDecimal(), x.ToDecimal()) << where;
}

TEST(BigInteger, DivisionByItsDefinition) {
  std::mt19937_64 random(63);
  auto natural = [](const Limbs& x) {
    DecimalNatural n;
    for (std::size_t i = x.size(); i-- > 0;) n.MultiplyByPowerOfTen(limbs::kDigits).Add(DecimalNatural(x[i]));
    return n;
  };
  for (int i = 0; i < 1500; ++i) {
    // Divisors of up to 60 limbs: short ones go bit by bit, longer ones by the estimate; divisors
    // B^k and B^k - 1 are where the estimate from the leading limbs is furthest off.
    const std::size_t n = random() % 60 + 1;
    DecimalNatural d = natural(RandomLimbs(random, n));
    if (i % 10 == 0) d = DecimalNatural(1).MultiplyByPowerOfTen(static_cast<std::int64_t>(limbs::kDigits * n));
    if (i % 10 == 1)
      d = DecimalNatural(1)
              .MultiplyByPowerOfTen(static_cast<std::int64_t>(limbs::kDigits * n))
              .Subtract(DecimalNatural(1));
    const int bits = static_cast<int>(random() % Pattern::kBits) + 1;
    // x = q d + r, q below 2^bits (at the top now and then), r in [0, d) or any n limbs.
    Pattern q;
    for (int w = 0; w < Pattern::kWords; ++w) q = q << 64 | Pattern{random()};
    q = q & LowMask(static_cast<int>(random() % static_cast<std::uint64_t>(bits)) + 1);
    if (i % 7 == 0) q = LowMask(bits);
    DecimalNatural x = d;
    x.MultiplyBy(q);
    switch (random() % 4) {
      case 0: break;                                        // exact
      case 1: x.Add(DecimalNatural(1)); break;              // just above
      case 2: x.Add(d).Subtract(DecimalNatural(1)); break;  // just below the next multiple
      default: x.Add(natural(RandomLimbs(random, n))); break;
    }
    CheckDivision(x, d, bits);
    if (i % 7 == 0) CheckDivision(DecimalNatural(d).MultiplyBy(LowMask(bits)).Add(d), d, bits);  // 2^bits d: none
  }
}

// Decimal to pattern as the formats did it in binary: the decimal as num/den, its binary exponent
// by bit lengths, p quotient bits by long division, the remainder against half of den. The division
// once for a text, then the rounding in each mode.
struct LongDivision {
  enum class Kind { kOverflow, kTiny, kValue } kind = Kind::kValue;
  int binade = 0;
  Pattern q;           // floor(|x| / 2^(binade - trailing))
  bool exact = false;  // no remainder
  int half = 0;        // the remainder against half the divisor: -1, 0, 1
};
// Requires a number that is not zero.
LongDivision DivideInBinary(const Format& format, const Decimal& decimal) {
  using Kind = LongDivision::Kind;
  const auto Beyond = [](Kind kind) {
    LongDivision d;
    d.kind = kind;
    return d;
  };
  const int p = format.precision(), trailing = format.trailing_bits(), emin = format.emin();
  const int emax = detail::ValueAt(format, false, detail::LargestOrdinal(format)).e + trailing;
  const std::int64_t k = std::clamp<std::int64_t>(decimal.exponent, -1'000'000, 1'000'000);
  if (k * 100000 >= std::int64_t{emax + 1} * 30103 + 100000) return Beyond(Kind::kOverflow);
  if ((k + 1) * 100000 <= std::int64_t{emin - p} * 30103 - 100000) return Beyond(Kind::kTiny);
  // Digits below 10^(emin-p-1) only tell "above" from "equal": one '5' stands for them.
  const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(k - (emin - p - 1) + 1, 1));
  std::string digits = decimal.digits;
  if (digits.size() > kept) {
    digits.resize(kept);
    digits += '5';
  }
  const std::int64_t low = k - static_cast<std::int64_t>(digits.size() - 1);
  BinaryNatural num = BinaryNatural::FromDecimal(digits), den(1);
  (low >= 0 ? num : den).MultiplyByPowerOfTen(std::abs(low));
  int exponent = num.BitLength() - den.BitLength();
  BinaryNatural a = num, b = den;
  (exponent >= 0 ? b : a).ShiftLeft(std::abs(exponent));
  if (Compare(a, b) < 0) --exponent;
  if (exponent > emax) return Beyond(Kind::kOverflow);
  if (exponent < emin && !format.subnormals) return Beyond(Kind::kTiny);
  LongDivision d;
  d.binade = std::max(exponent, emin);
  const int u = d.binade - trailing;
  (u < 0 ? num : den).ShiftLeft(std::abs(u));
  BinaryNatural divisor = den;
  divisor.ShiftLeft(p - 1);
  for (int bit = p - 1; bit >= 0; --bit) {
    if (Compare(num, divisor) >= 0) {
      num.Subtract(divisor);
      d.q = d.q | Bit(bit);
    }
    if (bit > 0) divisor.ShiftRightOne();
  }
  d.exact = num.IsZero();
  d.half = Compare(num.ShiftLeft(1), den);
  return d;
}

bool DirectedAway(RoundingMode mode, bool negative) {
  return (mode == RoundingMode::kUp && !negative) || (mode == RoundingMode::kDown && negative);
}
Rounded RoundAfterDivision(const Format& format, bool negative, const LongDivision& d, RoundingMode mode,
                           bool saturate) {
  const Pattern largest = detail::LargestOrdinal(format);
  const bool nearest = mode == RoundingMode::kNearestEven || mode == RoundingMode::kNearestAway;
  const auto overflow = [&]() -> Rounded {
    const Pattern largest_pattern = detail::PatternAt(format, negative, largest);
    if (saturate || !(nearest || DirectedAway(mode, negative))) return {largest_pattern, Rounding::kOverflow};
    if (format.infinity) return {detail::InfinityPattern(format, negative), Rounding::kOverflow};
    if (format.has_nan()) return {detail::NaNPattern(format, negative), Rounding::kOverflow};
    return {largest_pattern, Rounding::kOverflow};
  };
  if (d.kind == LongDivision::Kind::kOverflow) return overflow();
  if (d.kind == LongDivision::Kind::kTiny) {
    if (!format.subnormals) return {detail::PatternAt(format, false, 0), Rounding::kUnderflow};
    if (DirectedAway(mode, negative)) {
      return {detail::PatternAt(format, negative, 1),
              format.trailing_bits() > 0 ? Rounding::kUnderflow : Rounding::kRounded};
    }
    return {detail::PatternAt(format, negative && format.negative_zero(), 0), Rounding::kUnderflow};
  }
  const int trailing = format.trailing_bits();
  const bool up = !d.exact && (mode == RoundingMode::kNearestEven   ? d.half > 0 || (d.half == 0 && d.q.TestBit(0))
                               : mode == RoundingMode::kNearestAway ? d.half >= 0
                                                                    : DirectedAway(mode, negative));
  const Pattern ordinal = (Pattern{static_cast<std::uint64_t>(d.binade - format.emin())} << trailing) + d.q +
                          Pattern{up ? 1u : 0u} - (format.subnormals ? Pattern{} : Bit(trailing));
  if (ordinal > largest) return overflow();
  if (d.exact) return {detail::PatternAt(format, negative, ordinal), Rounding::kExact};
  const bool sign = negative && (!ordinal.IsZero() || format.negative_zero());
  const bool tiny = format.subnormals && ordinal < Bit(trailing);
  return {detail::PatternAt(format, sign, ordinal), tiny ? Rounding::kUnderflow : Rounding::kRounded};
}

// Texts that land exactly on values and on midpoints, a hair either side of them, and random digits
// across each format's range, in every mode; binary256 within 2^+-30,000 (past the powers kept, where
// they are squared; further out the long division takes seconds); a 254-bit significand takes a
// quotient of all 256 bits.
TEST(BigInteger, RoundingMatchesLongDivisionInBinary) {
  std::mt19937_64 random(64);
  struct Case {
    Format format;
    int count;
  };
  const Case cases[] = {{kBinary16, 300}, {kBfloat16, 200},  {kBinary32, 300},   {kBinary64, 300},  {kX87, 60},
                        {kBinary128, 60}, {kE4M3Fn, 100},    {kE5M2Fnuz, 100},   {kE8M0Fnu, 100},   {kE2M1Fn, 60},
                        {kE3M2Fn, 60},    {Ieee(6, 1), 100}, {Ieee(2, 253), 30}, {Ieee(11, 0), 60}, {kBinary256, 20}};
  const RoundingMode modes[] = {RoundingMode::kNearestEven, RoundingMode::kNearestAway, RoundingMode::kTowardZero,
                                RoundingMode::kUp, RoundingMode::kDown};
  for (const auto& [f, count] : cases) {
    const Pattern largest = detail::LargestOrdinal(f);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
      // Texts of m x 2^e as integers x 10^low.
      Pattern ordinal;
      for (int w = 0; w < Pattern::kWords; ++w) ordinal = ordinal << 64 | Pattern{random()};
      ordinal = ordinal & LowMask(largest.BitWidth());
      if (ordinal > largest) ordinal = largest - Pattern{random() % 3};
      if (f == kBinary256) {
        const auto binade = static_cast<std::uint64_t>(f.bias + 30'000) - random() % 60'000;
        ordinal = (ordinal & LowMask(f.trailing_bits())) | Pattern{binade} << f.trailing_bits();
      }
      // A third at the bottom of a binade, where the leading digits may put the exponent one low.
      if (i % 3 == 0) ordinal = ordinal & ~LowMask(f.trailing_bits());
      const detail::Dyadic v = detail::ValueAt(f, f.sign && random() % 2 == 0, ordinal);
      const std::string sign = v.negative ? "-" : "";
      // The value, the midpoint above it and the quarters either side of that.
      for (const auto& [m, e] : {std::pair{v.m, v.e}, std::pair{(v.m << 1) + 1, v.e - 1},
                                 std::pair{(v.m << 2) + 1, v.e - 2}, std::pair{(v.m << 2) + 3, v.e - 2}}) {
        const DecimalNatural n = DecimalNatural::Scaled(m, e);
        const std::int64_t low = std::min(e, 0);
        texts.push_back(sign + n.ToDecimal() + "e" + std::to_string(low));
        texts.push_back(sign + n.ToDecimal() + "00001e" + std::to_string(low - 5));
        if (!n.IsZero())
          texts.push_back(sign + DecimalNatural(n).Subtract(DecimalNatural(1)).ToDecimal() + "99999e" +
                          std::to_string(low - 5));
      }
      // Random digits anywhere from below the smallest subnormal to past the largest value.
      std::string digits(1, static_cast<char>('1' + random() % 9));
      for (std::size_t n = random() % (i % 10 == 0 ? 800 : 40); n > 0; --n)
        digits += static_cast<char>('0' + random() % 10);
      // The smallest subnormal's decimal exponent (log10(2) ~ 0.30103), less 3; as far above.
      const std::int64_t range = std::int64_t{f.emin() - f.precision()} * 30103 / 100000 - 3;
      const auto exponent = range + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * -range + 8));
      texts.push_back(sign + digits + "e" + std::to_string(exponent));
    }
    for (const std::string& text : texts) {
      const DecimalRead read = ParseStrictDecimal(text);
      ASSERT_TRUE(read) << text;
      const Decimal& d = *read;
      if (d.digits.empty()) continue;
      const LongDivision division = DivideInBinary(f, d);
      for (const RoundingMode mode : modes) {
        for (const bool saturate : {false, true}) {
          const Rounded fast = Round(f, d, mode, saturate).value(),
                        slow = RoundAfterDivision(f, d.negative, division, mode, saturate);
          ASSERT_EQ(HexText(fast.pattern, f), HexText(slow.pattern, f))
              << FormatName(f) << " " << text.substr(0, 80) << " mode " << static_cast<int>(mode) << " saturate "
              << saturate;
          ASSERT_EQ(fast.rounding, slow.rounding) << FormatName(f) << " " << text.substr(0, 80);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvel::formats
