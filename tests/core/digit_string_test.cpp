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
#include "core/number_text.h"

namespace quorvel {
namespace {

double FromPattern(std::uint64_t pattern) { return std::bit_cast<double>(pattern); }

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
      {0x7FF0000000000000, "0.1#INFe1"},   {0xFFF0000000000000, "-0.1#INFe1"},
      {0xFFF8000000000000, "-0.1#INDe1"},  {0x7FF8000000000000, "0.1#QNANe1"},
      {0xFFF8000000000001, "-0.1#QNANe1"}, {0x7FF0000000000001, "0.1#QNANe1"},
      // A signalling NaN reads as its quiet twin, which is never the indefinite pattern.
      {0xFFF0000000000000 | 0x0004000000000000, "-0.1#QNANe1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(DigitStringOf(FromPattern(c.pattern))), c.expected);
}

// 17 digits identify every double: they parse back to the same value.
void ExpectRoundTrip(double v) {
  const DigitString d = DigitStringOf(v);
  const std::string text = std::string(d.negative ? "-" : "") + "0." + std::string(d.text()) + "e" +
                           std::to_string(d.exponent);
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
