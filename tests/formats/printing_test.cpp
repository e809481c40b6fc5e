// The printing direction's fast parts against independent ones: the base-10^19 number against a
// binary big integer (tests/support), its division by 10^19 against the compiler's 128-bit division,
// and the shortest digits against their definition, checked through decimal-to-pattern rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/decimal_natural.h"
#include "formats/decimal_to_pattern.h"
#include "formats/format_model.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"
#include "tests/support/reference_natural.h"

namespace quorvel::formats {
namespace {

using reference::BinaryNatural;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kBase = DecimalNatural::kBase;

// m x 2^e in units of 10^min(e, 0), the binary way.
std::string BinaryScaled(const Pattern& m, std::int64_t e) {
  BinaryNatural n(m);
  return (e >= 0 ? n.ShiftLeft(e) : n.MultiplyByPowerOfFive(-e)).ToDecimal();
}

// A random pattern of `bits` bits or fewer, its width itself random so that small values come too.
Pattern RandomBits(std::mt19937_64& random, int bits) {
  Pattern p = 0;
  for (int i = 0; i < Pattern::kWords; ++i) p = p << 64 | Pattern{random()};
  return p & LowMask(static_cast<int>(random() % static_cast<u64>(bits + 1)));
}

TEST(Printing, DivisionByTheBaseIsExact) {
  std::mt19937_64 random(19);
  std::vector<std::pair<u64, u64>> inputs = {
      {0, 0},         {0, kBase - 1},         {0, kBase},       {0, ~u64{0}}, {1, 0}, {kBase - 1, ~u64{0}},
      {kBase - 1, 0}, {kBase / 2, kBase / 3}, {u64{1} << 63, 0}};
  // Around multiples of the base, where a wrong correction shows: q x 10^19 + {-1, 0, 1}.
  for (int i = 0; i < 2000; ++i) {
    const u128 q = random() % (kBase - 1) + 1, x = q * kBase;
    for (const u128 y : {x - 1, x, x + 1}) inputs.emplace_back(static_cast<u64>(y >> 64), static_cast<u64>(y));
  }
  for (int i = 0; i < 200000; ++i) inputs.emplace_back(random() % kBase, random());
  for (const auto& [hi, lo] : inputs) {
    const u128 x = u128{hi} << 64 | lo;
    u64 remainder = 0;
    const u64 quotient = limbs::DivideByBase(hi, lo, remainder);
    ASSERT_EQ(quotient, static_cast<u64>(x / kBase)) << hi << " " << lo;
    ASSERT_EQ(remainder, static_cast<u64>(x % kBase)) << hi << " " << lo;
  }
}

// m x 2^e for exponents on both sides of the cached steps (27 for five, 63 for two), past the cache
// (20,000) where powers are squared, and significands of every width up to 256 bits.
TEST(Printing, ScaledValuesMatchTheBinaryBigInteger) {
  std::mt19937_64 random(2);
  std::vector<std::int64_t> exponents = {0,     1,      -1,     26,     27,      28,     -26,     -27,    -28,
                                         62,    63,     64,     126,    -54,     -55,    1023,    -1074,  -1076,
                                         16383, -16494, -16496, 20'000, -20'000, 20'001, -20'001, 23'456, -23'456};
  for (int i = 0; i < 300; ++i) exponents.push_back(static_cast<std::int64_t>(random() % 4400) - 2200);
  for (const std::int64_t e : exponents) {
    for (const Pattern m : {Pattern{1}, Pattern{kBase - 1}, Pattern{kBase}, Pattern{~u64{0}}, LowMask(113),
                            LowMask(256), RandomBits(random, 64), RandomBits(random, 256)}) {
      ASSERT_EQ(DecimalNatural::Scaled(m, e).ToDecimal(), BinaryScaled(m, e)) << "e " << e << " m " << HexDigits(m, 64);
    }
  }
}

// Sums, differences and products that carry across limbs, and the digit views the shortest search
// and the printer read.
TEST(Printing, ArithmeticAndDigitsMatchTheBinaryBigInteger) {
  std::mt19937_64 random(3);
  auto decimal = [&](std::size_t digits) {
    std::string s;
    for (std::size_t i = 0; i < digits; ++i) s += static_cast<char>('0' + random() % 10);
    // Runs of nines and zeros carry and borrow across whole limbs.
    if (digits > 40 && random() % 2 == 0)
      std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(digits / 3), 25, random() % 2 ? '9' : '0');
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string a = decimal(random() % 120 + 1), b = decimal(random() % 120 + 1);
    const BinaryNatural ba = BinaryNatural::FromDecimal(a), bb = BinaryNatural::FromDecimal(b);
    const DecimalNatural da = DecimalNatural::FromDecimal(a), db = DecimalNatural::FromDecimal(b);
    ASSERT_EQ(da.ToDecimal(), ba.ToDecimal());
    ASSERT_EQ(Compare(da, db), Compare(ba, bb)) << a << " " << b;
    ASSERT_EQ(DecimalNatural(da).Add(db).ToDecimal(), BinaryNatural(ba).Add(bb).ToDecimal()) << a << " + " << b;
    if (Compare(ba, bb) >= 0) {
      ASSERT_EQ(DecimalNatural(da).Subtract(db).ToDecimal(), BinaryNatural(ba).Subtract(bb).ToDecimal())
          << a << " - " << b;
    }
    const u64 factor = i % 3 == 0 ? ~u64{0} - random() % 3 : random() >> (random() % 64);  // carries past 10^19 too
    ASSERT_EQ(DecimalNatural(da).MultiplySmall(factor).ToDecimal(),
              BinaryNatural(ba).MultiplySmall(factor).ToDecimal());
    BinaryNatural product;
    for (std::size_t j = 0; j < b.size(); ++j) {  // a x b by digits, the slow way
      product.MultiplySmall(10).Add(BinaryNatural(ba).MultiplySmall(static_cast<u64>(b[j] - '0')));
    }
    ASSERT_EQ(DecimalNatural(da).Multiply(db).ToDecimal(), product.ToDecimal()) << a << " x " << b;
    const std::int64_t shift = static_cast<std::int64_t>(random() % 60);
    ASSERT_EQ(DecimalNatural(da).MultiplyByPowerOfTen(shift).ToDecimal(),
              BinaryNatural(ba).MultiplyByPowerOfTen(shift).ToDecimal());

    // Digits(high, low) and AnyDigitBelow against the text, padded with zeros above.
    const std::string text = ba.ToDecimal();
    const auto size = static_cast<std::int64_t>(text.size());
    const std::int64_t high = size + static_cast<std::int64_t>(random() % 25);
    const std::int64_t low = static_cast<std::int64_t>(random() % static_cast<u64>(high + 1));
    const std::string padded = std::string(static_cast<std::size_t>(high - size), '0') + text;
    ASSERT_EQ(da.Digits(high, low), padded.substr(0, static_cast<std::size_t>(high - low)))
        << text << " " << high << " " << low;
    const std::string below = text.substr(static_cast<std::size_t>(std::max<std::int64_t>(0, size - low)));
    ASSERT_EQ(da.AnyDigitBelow(low), below.find_first_not_of('0') != std::string::npos && text != "0")
        << text << " " << low;
    const std::size_t last = text.find_last_not_of('0');
    ASSERT_EQ(da.TrailingZeros(), text == "0" ? 0 : static_cast<std::int64_t>(text.size() - 1 - last)) << text;
  }
}

// |x - v| against |y - v| as error texts ([-]D[.DDD]eN or 0): -1, 0, 1.
int CompareMagnitudes(std::string x, std::string y) {
  auto split = [](std::string s) {
    if (!s.empty() && s[0] == '-') s.erase(0, 1);
    if (s == "0") return std::pair<std::int64_t, std::string>{INT64_MIN, ""};
    const std::size_t e = s.find('e');
    std::string digits = s.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return std::pair<std::int64_t, std::string>{std::stoll(s.substr(e + 1)), digits};
  };
  const auto a = split(std::move(x)), b = split(std::move(y));
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  const int c = a.second.compare(b.second);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The shortest text by its definition, against decimal-to-pattern rounding: it reads back; neither
// neighbour one digit shorter does; a same-length neighbour that reads back is not nearer to the
// value, nor as near with an even last digit.
void CheckShortest(const Format& f, const Pattern& p) {
  const std::optional<std::string> shortest = ShortestText(f, p);
  const std::optional<std::string> exact = ExactText(f, p);
  ASSERT_EQ(shortest.has_value(), exact.has_value());
  if (!exact) return;  // an x87 invalid pattern
  if (*exact == "0" || *exact == "-0" || exact->find_first_of("in") != std::string::npos) return;
  const std::string where = FormatName(f) + " " + HexText(p, f) + " " + *exact + " -> " + *shortest;
  auto reads_back = [&](const std::string& text) {
    const DecimalRead d = ParseStrictDecimal(text);
    const std::optional<Rounded> r = d ? Round(f, *d) : std::nullopt;
    if (!r || r->rounding == Rounding::kOverflow) return false;
    // The same value: an x87 pseudo-subnormal reads back as the normal of its value.
    const Fields a = Decode(f, r->pattern), b = Decode(f, p);
    return a.negative == b.negative && detail::Ordinal(f, a) == detail::Ordinal(f, b);
  };
  ASSERT_TRUE(reads_back(*shortest)) << where;

  // Its digits and exponent: D.DDDeN as an integer of `count` digits times 10^low.
  const Decimal s = *ParseStrictDecimal(*shortest);
  const auto count = static_cast<std::int64_t>(s.digits.size());
  const std::int64_t low = s.exponent - count + 1;
  const std::string sign = s.negative ? "-" : "";
  auto text = [&](const DecimalNatural& digits, std::int64_t weight) {
    return sign + digits.ToDecimal() + "e" + std::to_string(weight);
  };
  const DecimalNatural value = DecimalNatural::FromDecimal(s.digits);
  DecimalNatural up = value, down = value;
  up.Add(DecimalNatural(1));
  down.Subtract(DecimalNatural(1));
  for (const DecimalNatural& same : {up, down}) {
    if (same.IsZero() || !reads_back(text(same, low))) continue;
    const int nearer = CompareMagnitudes(ErrorText(f, p, *ParseStrictDecimal(*shortest)).value(),
                                         ErrorText(f, p, *ParseStrictDecimal(text(same, low))).value());
    ASSERT_LE(nearer, 0) << where << " against " << text(same, low);
    if (nearer == 0) {
      ASSERT_EQ((s.digits.back() - '0') % 2, 0) << where;
    }
  }
  if (count == 1) return;
  // One digit fewer: the value's own leading place, truncated and rounded up, brackets it.
  const Decimal v = *ParseStrictDecimal(*exact);
  std::string kept = v.digits.substr(0, static_cast<std::size_t>(count - 1));
  kept.resize(static_cast<std::size_t>(count - 1), '0');
  const std::int64_t weight = v.exponent - count + 2;
  DecimalNatural floor = DecimalNatural::FromDecimal(kept), ceiling = floor;
  ceiling.Add(DecimalNatural(1));
  EXPECT_FALSE(!floor.IsZero() && reads_back(text(floor, weight))) << where << " shorter: " << text(floor, weight);
  EXPECT_FALSE(reads_back(text(ceiling, weight))) << where << " shorter: " << text(ceiling, weight);
}

TEST(Printing, ShortestDigitsByTheirDefinition) {
  std::mt19937_64 random(64);
  const Format formats[] = {kBinary16, kBfloat16, kTf32,   kBinary32,  kBinary64,  kX87,       kBinary128,
                            kE4M3Fn,   kE5M2Fnuz, kE2M1Fn, Ieee(5, 2), Ieee(6, 1), Ieee(11, 0)};
  for (const Format& f : formats) {
    const int trailing = f.trailing_bits();
    std::vector<Pattern> patterns;
    for (int i = 0; i < 400; ++i) patterns.push_back(RandomBits(random, f.total_bits()) & LowMask(f.total_bits()));
    // The ends and the binade edges: zero's neighbours, the smallest normal, powers of two (where
    // the interval is lopsided), the largest finite value and the one below.
    const Pattern largest = detail::PatternAt(f, false, detail::LargestOrdinal(f));
    for (const Pattern& q : {Pattern{1}, Pattern{2}, Pattern{3}, Bit(trailing) - 1, Bit(trailing), Bit(trailing) + 1,
                             largest, largest - 1}) {
      patterns.push_back(q);
    }
    for (int k = 1; k < (1 << std::min(f.exponent_bits, 7)) - 1; ++k)
      patterns.push_back(Pattern{static_cast<u64>(k)} << trailing);
    // binary64 values next to powers of ten, where one digit fewer or a digit at the place below wins.
    if (f == kBinary64) {
      for (int k = -300; k <= 300; k += 7) {
        const Pattern ten = Round(f, *ParseStrictDecimal("1e" + std::to_string(k)))->pattern;
        for (const Pattern& q : {ten - 2, ten - 1, ten, ten + 1, ten + 2}) patterns.push_back(q);
      }
    }
    for (const Pattern& q : patterns) {
      CheckShortest(f, q);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace quorvel::formats
