// The 17-digit form: fixed examples, exact ties, and the fast generator against the exact expansion.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "tests/support/bit_casts.h"

namespace quorvel {
namespace {

using test::FromPattern;

std::string Describe(const DigitString& d) {
  return (d.negative ? "-0." : "0.") + std::string(d.text()) + "e" + std::to_string(d.exponent);
}

bool IsFiniteNonZero(double v) { return v == v && v != 0 && v - v == 0; }

TEST(DigitString, Examples) {
  const struct {
    double value;
    std::string expected;
  } cases[] = {
      {-314.15926, "-0.31415926000000002e3"},
      {0.1, "0.10000000000000001e0"},
      {0.005, "0.50000000000000001e-2"},
      {1.0, "0.1e1"},
      {1e17, "0.1e18"},
      {1e20, "0.1e21"},
      {1e22, "0.1e23"},
      {1e23, "0.99999999999999992e23"},
      {FromPattern(1), "0.49406564584124654e-323"},
      {1.7976931348623157e308, "0.17976931348623157e309"},
      {2.2250738585072014e-308, "0.22250738585072014e-307"},
      // Exact ties at the 18th digit round away from zero, where to_chars would round to even.
      {1234567890123456.25, "0.12345678901234563e16"},
      {-1234567890123456.25, "-0.12345678901234563e16"},
      {1234567890123456.75, "0.12345678901234568e16"},
      {0.0, "0.0e0"},
      {-0.0, "0.0e0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(DigitStringOf(c.value)), c.expected);
}

TEST(DigitString, SpecialTexts) {
  const struct {
    std::uint64_t pattern;
    std::string expected;
  } cases[] = {
      {0x7FF0000000000000, "0.1#INFe1"},
      {0xFFF0000000000000, "-0.1#INFe1"},
      {0xFFF8000000000000, "-0.1#INDe1"},
      {0x7FF8000000000000, "0.1#QNANe1"},
      {0xFFF8000000000001, "-0.1#QNANe1"},
      {0x7FF0000000000001, "0.1#QNANe1"},
      // A signalling NaN reads as its quiet twin, which is never the indefinite pattern.
      {0xFFF0000000000000 | 0x0004000000000000, "-0.1#QNANe1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(DigitStringOf(FromPattern(c.pattern))), c.expected);
}

TEST(Decimal17, Examples) {
  const struct {
    double value;
    std::uint64_t significand;
    int exponent;
    bool negative;
  } cases[] = {
      {1.0, 10000000000000000, 1, false},
      {-314.15926, 31415926000000002, 3, true},
      {0.005, 50000000000000001, -2, false},
      {1e23, 99999999999999992, 23, false},
      {FromPattern(1), 49406564584124654, -323, false},
      {1.7976931348623157e308, 17976931348623157, 309, false},
      // The double just below 1e-14 is 0.99999999999999999|8e-14: the carry raises the exponent.
      {FromPattern(0x3D06849B86A12B9B), 10000000000000000, -13, false},
      {1e-14, 10000000000000000, -13, false},
  };
  for (const auto& c : cases) {
    const Decimal17 d = Decimal17Of(c.value);
    EXPECT_EQ(d.significand, c.significand) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
    EXPECT_EQ(d.negative, c.negative) << c.value;
    EXPECT_FALSE(d.decided_by_exact_expansion) << c.value;
  }
}

// The doubles whose 128-bit estimate stands closest to the rounding boundary, found by an exact
// search over every binade (find_doubtful_digits.py). `offset` is the estimate's 64 fraction bits
// minus one half, in units of 2^-64. Only offsets -8..-1 are doubtful, and of all doubles only
// 2B659A2783CE70AB (and its negative) lands there: its digits 1234550136632744|0499999... are
// decided by the exact expansion. Right outside the band the estimate decides alone, and rightly.
TEST(DigitString, DoubtfulBand) {
  const struct {
    std::uint64_t pattern;
    int offset;
    const char* digits;
    int exponent;
  } rows[] = {
      {0x2B659A2783CE70AB, -8, "1234550136632744", -98},    // 1.2345501366327440499999999999999999592e-99
      {0x613EDAC8039173C0, -9, "27111767708322121", 161},   // ...214999999999999999995e160
      {0x34988F6A1B543AD8, -39, "25041072873102316", -54},  // ...164999999999999999979e-55
      {0x4D73DE005BD620DF, 0, "13076622631878654", 66},     // ...535000000000000000037e65: rounds up
      {0x0D17C0747BD76FA1, 1, "13588129002659584", -244},   // ...835000000000000000008e-244
  };
  for (const auto& row : rows) {
    for (const double v : {FromPattern(row.pattern), -FromPattern(row.pattern)}) {
      const Decimal17 d = Decimal17Of(v);
      EXPECT_EQ(d.decided_by_exact_expansion, row.offset >= -8 && row.offset < 0) << std::hex << row.pattern;
      const DigitString fast = DigitStringOf(v);
      EXPECT_EQ(fast.text(), row.digits) << std::hex << row.pattern;
      EXPECT_EQ(fast.exponent, row.exponent) << std::hex << row.pattern;
      EXPECT_EQ(Describe(fast), Describe(DigitStringOfExact(v))) << std::hex << row.pattern;
    }
  }
}

// 17 digits identify every double: they parse back to the same value.
void ExpectRoundTrip(double v) {
  const DigitString d = DigitStringOf(v);
  const std::string text =
      std::string(d.negative ? "-" : "") + "0." + std::string(d.text()) + "e" + std::to_string(d.exponent);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
}

class FastAgainstExact : public ::testing::Test {
 protected:
  void Check(double v) {
    if (!IsFiniteNonZero(v)) return;  // the exact reference covers finite non-zero values only
    ASSERT_EQ(Describe(DigitStringOf(v)), Describe(DigitStringOfExact(v))) << std::hexfloat << v;
  }
  std::mt19937_64 random_{20261216};
};

TEST_F(FastAgainstExact, RandomPatterns) {
  for (int i = 0; i < 200000; ++i) {
    const double v = FromPattern(random_());
    if (!IsFiniteNonZero(v)) continue;
    Check(v);
    ExpectRoundTrip(v);
  }
}

TEST_F(FastAgainstExact, SubnormalsAndPowersOfTen) {
  for (int i = 0; i < 20000; ++i) Check(FromPattern(random_() >> (12 + i % 52)));
  for (int e = -323; e <= 308; ++e) {
    const std::string text = "1e" + std::to_string(e);
    double p = 0;
    std::from_chars(text.data(), text.data() + text.size(), p);
    Check(p);
    Check(std::nextafter(p, 0.0));
    Check(std::nextafter(p, 2 * p));
  }
}

// Both ends of every binade, and the doubles on either side of every power of ten: where the
// decimal exponent is guessed from the binary one and settled by the table of powers.
TEST_F(FastAgainstExact, BinadeEnds) {
  for (std::uint64_t biased = 0; biased < 0x7FF; ++biased) {
    const std::uint64_t first = biased << 52;
    Check(FromPattern(first == 0 ? 1 : first));
    Check(FromPattern(first | 0xFFFFFFFFFFFFF));
  }
  for (int bits = 1; bits <= 52; ++bits) Check(FromPattern((std::uint64_t{1} << bits) - 1));
}

// Values with exactly 18 significant digits ending in 5: m / 4 with 16 integer digits, and m / 2^j
// for smaller magnitudes. Every one is a tie that must round away from zero.
TEST_F(FastAgainstExact, ExactTies) {
  std::uniform_int_distribution<std::uint64_t> odd(2'000'000'000'000'000, 4'000'000'000'000'000);
  for (int i = 0; i < 50000; ++i) {
    const double v = static_cast<double>(odd(random_) * 2 + 1) / 4;  // ends in .25 or .75
    if (v >= 1e16 || v < 1e15) continue;
    Check(v);
    Check(-v);
  }
  for (int j = 1; j <= 60; ++j) {
    for (int i = 0; i < 500; ++i) Check(std::ldexp(static_cast<double>(random_() >> 11 | 1), -j));
  }
}

// Short decimal texts: their doubles sit close to few-digit decimals, the neighbourhood of the
// doubtful band.
TEST_F(FastAgainstExact, ShortDecimals) {
  std::uniform_int_distribution<int> digits(1, 999999);
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (int i = 0; i < 100000; ++i) {
    const std::string text = std::to_string(digits(random_)) + "e" + std::to_string(exponent(random_));
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    if (IsFiniteNonZero(v)) Check(v);
  }
}

}  // namespace
}  // namespace quorvel
