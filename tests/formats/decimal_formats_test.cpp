// The decimal formats: the records and their names, both encodings each way with the non-canonical
// patterns read as IEEE 754 reads them, texts into each format in the five modes (quantum kept,
// clamping, overflow and underflow), the texts, neighbours and errors of the data, and explain's
// rows of them. Each expected
// pattern here was worked out by hand from the field layouts, or is a line of the General Decimal
// Arithmetic test files (decTest) where one says so.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_text.h"
#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/read_text.h"

// A namespace of its own: the test programs are compiled as one source in the Check build.
namespace quorvel::formats::decimal_tests {
namespace {

using enum Rounding;
using enum RoundingMode;

// A pattern from its hex text, so tables read like the program's output.
Pattern P(std::string_view hex) {
  Pattern p = 0;
  for (char c : hex) {
    const int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    p = p << 4 | Pattern{static_cast<std::uint64_t>(nibble)};
  }
  return p;
}
std::string Hex(const DecimalFormat& f, const Pattern& p) { return HexText(p, SameWidthFormat(f)); }

DecimalInput In(std::string_view text) {
  const std::optional<DecimalInput> input = ParseDecimalInput(text);
  EXPECT_TRUE(input) << text;
  return input.value_or(DecimalInput{});
}

DecimalRounded R(const DecimalFormat& f, std::string_view text, RoundingMode mode = kNearestEven,
                 bool saturate = false) {
  return Round(f, In(text), mode, saturate);
}

TEST(DecimalFormats, TheRecordsFollowFromTheWidth) {
  const struct {
    DecimalFormat format;
    int p, emax, bias, quantum_min, quantum_max, w, t;
  } cases[] = {
      {kDecimal32, 7, 96, 101, -101, 90, 6, 20},
      {kDecimal64Dpd, 16, 384, 398, -398, 369, 8, 50},
      {kDecimal128, 34, 6144, 6176, -6176, 6111, 12, 110},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.format.digits(), c.p);
    EXPECT_EQ(c.format.emax(), c.emax);
    EXPECT_EQ(c.format.emin(), 1 - c.emax);
    EXPECT_EQ(c.format.bias(), c.bias);
    EXPECT_EQ(c.format.quantum_min(), c.quantum_min);
    EXPECT_EQ(c.format.quantum_max(), c.quantum_max);
    EXPECT_EQ(c.format.continuation_bits(), c.w);
    EXPECT_EQ(c.format.trailing_bits(), c.t);
    // Every bit is the sign, the combination field or the trailing significand.
    EXPECT_EQ(1 + c.format.combination_bits() + c.format.trailing_bits(), c.format.bits);
    // The biased exponents 0 .. 3 x 2^w - 1 are the quanta, and p - 1 digits fill the declets.
    EXPECT_EQ(c.format.quantum_max() - c.format.quantum_min(), 3 * (1 << c.w) - 1);
    EXPECT_EQ(c.format.trailing_bits() / 10 * 3, c.p - 1);
    EXPECT_EQ(BiasedExponent(c.format, {false, DecimalKind::kFinite, 1, c.quantum_min}), 0);
  }
  EXPECT_EQ(BiasedExponent(kDecimal64Dpd, {true, DecimalKind::kFinite, 750, -2}), 396);
}

TEST(DecimalFormats, Names) {
  const struct {
    std::string_view name;
    std::optional<DecimalFormat> format;
  } cases[] = {
      {"decimal32", kDecimal32},    {"bid32", kDecimal32},
      {"_Decimal32", kDecimal32},   {"decimal64", kDecimal64},
      {"BID64", kDecimal64},        {"_decimal64", kDecimal64},
      {"decimal128", kDecimal128},  {"bid128", kDecimal128},
      {"_Decimal128", kDecimal128}, {"decimal32dpd", kDecimal32Dpd},
      {"dpd32", kDecimal32Dpd},     {"Decimal64DPD", kDecimal64Dpd},
      {"dpd64", kDecimal64Dpd},     {"decimal128dpd", kDecimal128Dpd},
      {"DPD128", kDecimal128Dpd},   {"decimal16", std::nullopt},
      {"dpd", std::nullopt},        {"decimal64 ", std::nullopt},
      {"binary64", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalFormatNamed(c.name), c.format) << c.name;
  EXPECT_EQ(DecimalFormatName(kDecimal64Dpd), "decimal64dpd");
  EXPECT_EQ(DecimalFormatName(kDecimal128), "decimal128");
  EXPECT_EQ(SameWidthFormat(kDecimal32Dpd), kBinary32);
  EXPECT_EQ(SameWidthFormat(kDecimal128), kBinary128);
}

// A text into a format: the pattern, what happened, and the scientific string of the datum.
struct TextCase {
  DecimalFormat format;
  std::string_view text;
  RoundingMode mode;
  std::string_view pattern;
  Rounding rounding;
  std::string_view scientific;
};

// Runs a table of them, each read with `saturate`; the datum must also encode back to the pattern.
void CheckTexts(std::span<const TextCase> cases, bool saturate = false) {
  for (const TextCase& c : cases) {
    const DecimalRounded r = R(c.format, c.text, c.mode, saturate);
    const std::string where = std::string(DecimalFormatName(c.format)) + " " + std::string(c.text) + " in " +
                              std::string(RoundingModeName(c.mode));
    EXPECT_EQ(Hex(c.format, r.pattern), c.pattern) << where;
    EXPECT_EQ(RoundingName(r.rounding), RoundingName(c.rounding)) << where;
    EXPECT_EQ(ScientificText(r.value), c.scientific) << where;
    EXPECT_EQ(Encode(c.format, r.value), r.pattern) << where;
  }
}

TEST(DecimalFormats, TextsKeepTheirQuantum) {
  const TextCase cases[] = {
      // -7.50: 750 x 10^-2 with the sign. BID: E = 396 in the first ten bits after the sign, then 750;
      // DPD: E's top bits 01, leading digit 0, E's other 8 bits 8C, the declets 000 ... 000 750 (3D0).
      {kDecimal64Dpd, "-7.50", kNearestEven, "A2300000000003D0", kExact, "-7.50"},
      {kDecimal64, "-7.50", kNearestEven, "B1800000000002EE", kExact, "-7.50"},
      {kDecimal32Dpd, "-7.50", kNearestEven, "A23003D0", kExact, "-7.50"},  // decs002
      {kDecimal32, "-7.50", kNearestEven, "B18002EE", kExact, "-7.50"},
      {kDecimal128Dpd, "7.50", kNearestEven, "220780000000000000000000000003D0", kExact, "7.50"},  // dqcan012
      {kDecimal32, "7.5", kNearestEven, "3200004B", kExact, "7.5"},
      {kDecimal32, "1.50", kNearestEven, "31800096", kExact, "1.50"},
      {kDecimal32, "1E+3", kNearestEven, "34000001", kExact, "1E+3"},
      {kDecimal32, "1000", kNearestEven, "328003E8", kExact, "1000"},
      {kDecimal32, "-0", kNearestEven, "B2800000", kExact, "-0"},
      {kDecimal32, "0.00", kNearestEven, "31800000", kExact, "0.00"},
      {kDecimal64, "1", kNearestEven, "31C0000000000001", kExact, "1"},
      {kDecimal128, "1", kNearestEven, "30400000000000000000000000000001", kExact, "1"},
      {kDecimal64Dpd, "1", kNearestEven, "2238000000000001", kExact, "1"},  // ddcan003
      // Coefficients of 2^(t+3) and over take BID's second form: 11, E, the last bit of 8 or 9.
      {kDecimal32, "9.999999E+96", kNearestEven, "77F8967F", kExact, "9.999999E+96"},
      {kDecimal64, "9999999999999999", kNearestEven, "6C7386F26FC0FFFF", kExact, "9999999999999999"},
      {kDecimal64Dpd, "9999999999999999", kNearestEven, "6E38FF3FCFF3FCFF", kExact, "9999999999999999"},  // decan011
      {kDecimal32, "8388608", kNearestEven, "6CA00000", kExact, "8388608"},
      {kDecimal32, "8388607", kNearestEven, "32FFFFFF", kExact, "8388607"},
      // Zeros past p digits, or under the least exponent, are dropped: the value stays exact.
      {kDecimal32, "1.0000000", kNearestEven, "2F8F4240", kExact, "1.000000"},
      {kDecimal32, "1.0E-101", kNearestEven, "00000001", kExact, "1E-101"},
  };
  CheckTexts(cases);
}

TEST(DecimalFormats, ExponentsAboveTheRangeAreClamped) {
  const TextCase cases[] = {
      // decs037, decs035: the coefficient padded with zeros down to the greatest quantum.
      {kDecimal32Dpd, "1E+96", kNearestEven, "47F00000", kClamped, "1.000000E+96"},
      {kDecimal32Dpd, "1.23E+96", kNearestEven, "47F4C000", kClamped, "1.230000E+96"},
      {kDecimal32, "1E+96", kNearestEven, "5F8F4240", kClamped, "1.000000E+96"},
      {kDecimal32, "1E+91", kNearestEven, "5F80000A", kClamped, "1.0E+91"},
      {kDecimal32, "1E+90", kNearestEven, "5F800001", kExact, "1E+90"},
      // A zero's exponent is brought within the range at either end (decs400, decs413).
      {kDecimal32Dpd, "0E-400", kNearestEven, "00000000", kClamped, "0E-101"},
      {kDecimal32Dpd, "0E+91", kNearestEven, "43F00000", kClamped, "0E+90"},
      {kDecimal32, "-0E+99999999999999999999", kNearestEven, "DF800000", kClamped, "-0E+90"},
      {kDecimal32, "0E-101", kNearestEven, "00000000", kExact, "0E-101"},
  };
  CheckTexts(cases);
}

TEST(DecimalFormats, RoundsInEachMode) {
  const TextCase cases[] = {
      // 1.23456789 is 1234567.89 units of 10^-6.
      {kDecimal32, "1.23456789", kNearestEven, "2F92D688", kRounded, "1.234568"},
      {kDecimal32, "1.23456789", kNearestAway, "2F92D688", kRounded, "1.234568"},
      {kDecimal32, "1.23456789", kTowardZero, "2F92D687", kRounded, "1.234567"},
      {kDecimal32, "1.23456789", kUp, "2F92D688", kRounded, "1.234568"},
      {kDecimal32, "1.23456789", kDown, "2F92D687", kRounded, "1.234567"},
      {kDecimal32, "-1.23456781", kUp, "AF92D687", kRounded, "-1.234567"},
      {kDecimal32, "-1.23456781", kDown, "AF92D688", kRounded, "-1.234568"},
      {kDecimal32, "-1.23456781", kNearestEven, "AF92D688", kRounded, "-1.234568"},
      // Ties: to the even coefficient, or away from zero.
      {kDecimal32, "1.2345665", kNearestEven, "2F92D686", kRounded, "1.234566"},
      {kDecimal32, "1.2345665", kNearestAway, "2F92D687", kRounded, "1.234567"},
      {kDecimal32, "1.2345675", kNearestEven, "2F92D688", kRounded, "1.234568"},
      {kDecimal32, "1.23456650000000000000000001", kNearestEven, "2F92D687", kRounded, "1.234567"},
      // A carry out of p digits moves to the next exponent.
      {kDecimal32, "9.9999995", kNearestEven, "300F4240", kRounded, "10.00000"},
      {kDecimal64Dpd, "0.99999999999999995", kNearestEven, "25FC000000000000", kRounded, "1.000000000000000"},
  };
  CheckTexts(cases);
}

TEST(DecimalFormats, OverflowAndUnderflow) {
  const TextCase cases[] = {
      // Past the largest: infinity where the mode goes that way, else the largest of the sign.
      {kDecimal32, "1E+97", kNearestEven, "78000000", kOverflow, "Infinity"},
      {kDecimal32, "9.9999995E+96", kNearestEven, "78000000", kOverflow, "Infinity"},
      {kDecimal32, "9.9999995E+96", kTowardZero, "77F8967F", kRounded, "9.999999E+96"},
      {kDecimal32, "9.99999949E+96", kNearestEven, "77F8967F", kRounded, "9.999999E+96"},
      {kDecimal32, "1E+97", kTowardZero, "77F8967F", kOverflow, "9.999999E+96"},
      {kDecimal32, "-1E+97", kDown, "F8000000", kOverflow, "-Infinity"},
      {kDecimal32, "-1E+97", kUp, "F7F8967F", kOverflow, "-9.999999E+96"},
      {kDecimal32, "1E+97", kDown, "77F8967F", kOverflow, "9.999999E+96"},
      {kDecimal32, "1E+99999999999999999999", kUp, "78000000", kOverflow, "Infinity"},
      {kDecimal64, "1E+400", kNearestEven, "7800000000000000", kOverflow, "Infinity"},
      // Under 10^emin and inexact: underflow, detected before rounding.
      {kDecimal32, "1E-101", kNearestEven, "00000001", kExact, "1E-101"},  // decs083
      {kDecimal32, "1.5E-101", kNearestEven, "00000002", kUnderflow, "2E-101"},
      {kDecimal32, "4E-102", kNearestEven, "00000000", kUnderflow, "0E-101"},
      {kDecimal32, "5E-102", kNearestEven, "00000000", kUnderflow, "0E-101"},
      {kDecimal32, "5E-102", kNearestAway, "00000001", kUnderflow, "1E-101"},
      {kDecimal32, "-4E-102", kNearestEven, "80000000", kUnderflow, "-0E-101"},
      {kDecimal32, "4E-102", kUp, "00000001", kUnderflow, "1E-101"},
      {kDecimal32, "1E-99999999999999999999", kUp, "00000001", kUnderflow, "1E-101"},
      {kDecimal32, "-1E-99999999999999999999", kUp, "80000000", kUnderflow, "-0E-101"},
      {kDecimal32, "9.9999999E-96", kNearestEven, "000F4240", kUnderflow, "1.000000E-95"},
      {kDecimal32, "1.0000001E-95", kNearestEven, "000F4240", kRounded, "1.000000E-95"},
      {kDecimal32Dpd, "2.00E-99", kNearestEven, "00000100", kExact, "2.00E-99"},  // decs790
  };
  CheckTexts(cases);

  // Saturation: the largest finite value of the sign for every overflow and for infinity.
  const TextCase saturated[] = {
      {kDecimal32, "1E+97", kNearestEven, "77F8967F", kOverflow, "9.999999E+96"},
      {kDecimal32, "-inf", kNearestEven, "F7F8967F", kOverflow, "-9.999999E+96"},
      {kDecimal64Dpd, "-1E+385", kDown, "F7FCFF3FCFF3FCFF", kOverflow, "-9.999999999999999E+384"},
      {kDecimal32, "1.5", kNearestEven, "3200000F", kExact, "1.5"},
  };
  CheckTexts(saturated, true);
}

TEST(DecimalFormats, InfinitiesAndNaNs) {
  const TextCase cases[] = {
      {kDecimal32, "-inf", kNearestEven, "F8000000", kExact, "-Infinity"},
      {kDecimal64Dpd, "Infinity", kNearestEven, "7800000000000000", kExact, "Infinity"},  // ddcan005
      {kDecimal32, "nan", kNearestEven, "7C000000", kExact, "NaN"},
      {kDecimal32, "-snan7", kNearestEven, "FE000007", kExact, "-sNaN7"},
      {kDecimal32, "NaN007", kNearestEven, "7C000007", kExact, "NaN7"},
      {kDecimal32, "nan999999", kNearestEven, "7C0F423F", kExact, "NaN999999"},
      {kDecimal32Dpd, "nan999999", kNearestEven, "7C03FCFF", kExact, "NaN999999"},  // decs548
      {kDecimal32Dpd, "NaN123456", kNearestEven, "7C028E56", kExact, "NaN123456"},  // decs546
      {kDecimal64Dpd, "sNaN999999999999999", kNearestEven, "7E00FF3FCFF3FCFF", kExact, "sNaN999999999999999"},
      // A payload of more than p - 1 digits has no place: the quiet NaN without one.
      {kDecimal32, "-nan1234567", kNearestEven, "7C000000", kInvalid, "NaN"},
  };
  CheckTexts(cases);
}

// A pattern read: the datum's scientific string, its class, and its canonical pattern.
TEST(DecimalFormats, PatternsDecodeAsIeeeReadsThem) {
  const struct {
    DecimalFormat format;
    std::string_view pattern, scientific;
    Class kind;
    std::string_view canonical;
  } cases[] = {
      {kDecimal64Dpd, "A2300000000003D0", "-7.50", Class::kNormal, "A2300000000003D0"},
      {kDecimal64, "B1800000000002EE", "-7.50", Class::kNormal, "B1800000000002EE"},
      {kDecimal32Dpd, "2250029E", "994", Class::kNormal, "2250029E"},  // decs730
      {kDecimal32Dpd, "225003BF", "979", Class::kNormal, "225003BF"},  // decs745
      // DPD's redundant declets read as their digits (decs751); canonical with b9b8 clear.
      {kDecimal32Dpd, "2250016E", "888", Class::kNormal, "2250006E"},
      {kDecimal32Dpd, "225003FF", "999", Class::kNormal, "225000FF"},
      // A BID coefficient over 10^p - 1 is zero, with the pattern's sign and exponent: here 11,
      // E = 101, 9 followed by FFFFF is 10485759.
      {kDecimal32, "6CBFFFFF", "0", Class::kZero, "32800000"},
      {kDecimal32, "ECBFFFFF", "-0", Class::kZero, "B2800000"},
      // decimal128's second form always exceeds 10^34 - 1.
      {kDecimal128, "60000000000000000000000000000000", "0E-6176", Class::kZero, "00000000000000000000000000000000"},
      {kDecimal32, "32800000", "0", Class::kZero, "32800000"},
      {kDecimal64, "0000000000000001", "1E-398", Class::kSubnormal, "0000000000000001"},
      {kDecimal32, "000F423F", "9.99999E-96", Class::kSubnormal, "000F423F"},
      {kDecimal32, "000F4240", "1.000000E-95", Class::kNormal, "000F4240"},
      // An infinity's bits after its five are ignored (decs501), and a NaN's after its six.
      {kDecimal32, "78787878", "Infinity", Class::kInfinity, "78000000"},
      {kDecimal32Dpd, "F9000000", "-Infinity", Class::kInfinity, "F8000000"},
      {kDecimal32Dpd, "7C7C7C7C", "NaN897870", Class::kQuietNaN, "7C0C7C7C"},  // decs509
      {kDecimal32, "7E100000", "sNaN", Class::kSignallingNaN, "7E000000"},
      {kDecimal32Dpd, "7FFFFFFF", "sNaN999999", Class::kSignallingNaN, "7E03FCFF"},  // decs518, decs519
      // A BID payload over p - 1 digits is 0.
      {kDecimal32, "7C0F4240", "NaN", Class::kQuietNaN, "7C000000"},
      {kDecimal32, "7C0F423F", "NaN999999", Class::kQuietNaN, "7C0F423F"},
      // Bits above the width are not the pattern's.
      {kDecimal32, "100000000000000000000000032800001", "1", Class::kNormal, "32800001"},
  };
  for (const auto& c : cases) {
    const DecimalValue v = Decode(c.format, P(c.pattern));
    const std::string where = std::string(DecimalFormatName(c.format)) + " " + std::string(c.pattern);
    EXPECT_EQ(ScientificText(v), c.scientific) << where;
    EXPECT_EQ(ClassName(ClassOf(c.format, v)), ClassName(c.kind)) << where;
    EXPECT_EQ(Hex(c.format, CanonicalPattern(c.format, P(c.pattern))), c.canonical) << where;
    EXPECT_EQ(IsCanonical(c.format, P(c.pattern)), (P(c.pattern) & LowMask(c.format.bits)) == P(c.canonical)) << where;
  }
}

// Every declet: each number 0-999 has one canonical declet that reads back as it; the 24 others are
// the redundant ones, whose three digits are all 8 or 9.
TEST(DecimalFormats, EveryDeclet) {
  int redundant = 0;
  for (std::uint32_t declet = 0; declet < 1024; ++declet) {
    const int digits = detail::DecodeDeclet(declet);
    ASSERT_LT(digits, 1000);
    if (detail::EncodeDeclet(digits) != declet) {
      ++redundant;
      EXPECT_TRUE(digits / 100 >= 8 && digits / 10 % 10 >= 8 && digits % 10 >= 8) << declet;
      EXPECT_EQ(detail::EncodeDeclet(digits), declet & 0xFF) << declet;
    }
  }
  EXPECT_EQ(redundant, 24);
  for (int n = 0; n < 1000; ++n) EXPECT_EQ(detail::DecodeDeclet(detail::EncodeDeclet(n)), n);
  // Digits of at most 7 take the declet of their bits as they stand: 0-7 in three bits each.
  EXPECT_EQ(detail::EncodeDeclet(777), 0x3F7u);
  EXPECT_EQ(detail::EncodeDeclet(520), 0x2A0u);
  EXPECT_EQ(detail::EncodeDeclet(888), 0x06Eu);
}

TEST(DecimalFormats, ScientificAndExactTexts) {
  const struct {
    DecimalValue value;
    std::string_view scientific, exact;
  } cases[] = {
      {{true, DecimalKind::kFinite, 750, -2}, "-7.50", "-7.5e0"},
      {{true, DecimalKind::kFinite, 750, 1}, "-7.50E+3", "-7.5e3"},
      {{false, DecimalKind::kFinite, 750, 0}, "750", "7.5e2"},
      {{false, DecimalKind::kFinite, 0, -398}, "0E-398", "0"},
      {{true, DecimalKind::kFinite, 0, 3}, "-0E+3", "-0"},
      {{false, DecimalKind::kFinite, 0, -6}, "0.000000", "0"},
      {{false, DecimalKind::kFinite, 0, -7}, "0E-7", "0"},
      {{false, DecimalKind::kFinite, 1, -7}, "1E-7", "1e-7"},
      {{false, DecimalKind::kFinite, 5, -6}, "0.000005", "5e-6"},
      {{false, DecimalKind::kFinite, 123, -9}, "1.23E-7", "1.23e-7"},
      {{false, DecimalKind::kFinite, 123, -8}, "0.00000123", "1.23e-6"},
      {{false, DecimalKind::kFinite, 1000000, 90}, "1.000000E+96", "1e96"},
      {{false, DecimalKind::kSignallingNaN, 123, 0}, "sNaN123", "nan"},
      {{true, DecimalKind::kQuietNaN, 0, 0}, "-NaN", "-nan"},
      {{true, DecimalKind::kInfinity, 0, 0}, "-Infinity", "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScientificText(c.value), c.scientific);
    EXPECT_EQ(ExactText(c.value), c.exact) << c.scientific;
  }
  EXPECT_EQ(UlpText({true, DecimalKind::kFinite, 750, -2}), "1e-2");
  EXPECT_EQ(UlpText({false, DecimalKind::kFinite, 0, 90}), "1e90");
  EXPECT_EQ(UlpText({false, DecimalKind::kInfinity, 0, 0}), std::nullopt);
}

// IEEE's nextDown and nextUp, the results with p digits where the range allows (ddNextPlus and
// ddNextMinus give the same); '-' past infinity and for NaNs.
TEST(DecimalFormats, Neighbours) {
  const struct {
    std::string_view text, next_down, next_up;
  } cases[] = {
      {"1", "0.9999999999999999", "1.000000000000001"},
      {"-1", "-1.000000000000001", "-0.9999999999999999"},
      {"7.50", "7.499999999999999", "7.500000000000001"},
      {"0", "-1E-398", "1E-398"},
      {"-0E+300", "-1E-398", "1E-398"},
      {"1E-398", "0E-398", "2E-398"},
      {"-1E-398", "-2E-398", "-0E-398"},
      {"10E-398", "9E-398", "1.1E-397"},
      {"1E-383", "9.99999999999999E-384", "1.000000000000001E-383"},
      {"9.999999999999999E+384", "9.999999999999998E+384", "Infinity"},
      {"-9.999999999999999E+384", "-Infinity", "-9.999999999999998E+384"},
      {"1E+369", "9.999999999999999E+368", "1.000000000000001E+369"},
      {"inf", "9.999999999999999E+384", "-"},
      {"-inf", "-", "-9.999999999999999E+384"},
      {"nan", "-", "-"},
      {"-snan5", "-", "-"},
  };
  auto show = [](const std::optional<DecimalValue>& v) { return v ? ScientificText(*v) : std::string("-"); };
  for (const DecimalFormat f : {kDecimal64, kDecimal64Dpd}) {
    for (const auto& c : cases) {
      const DecimalValue v = R(f, c.text).value;
      EXPECT_EQ(show(NextDown(f, v)), c.next_down) << c.text;
      EXPECT_EQ(show(NextUp(f, v)), c.next_up) << c.text;
    }
  }
}

TEST(DecimalFormats, ErrorIsResultLessText) {
  const struct {
    DecimalFormat format;
    std::string_view text;
    RoundingMode mode;
    std::optional<std::string_view> error;
  } cases[] = {
      {kDecimal32, "1.23456789", kNearestEven, "1.1e-7"},
      {kDecimal32, "-1.23456789", kNearestEven, "-1.1e-7"},
      {kDecimal32, "1.23456789", kTowardZero, "-8.9e-7"},
      {kDecimal32, "7.50", kNearestEven, "0"},
      {kDecimal32, "1.0000000", kNearestEven, "0"},
      {kDecimal32, "1E+96", kNearestEven, "0"},
      {kDecimal32, "-0.000", kNearestEven, "0"},
      {kDecimal32, "9.9999999E-96", kNearestEven, "1e-103"},
      {kDecimal32, "4E-102", kNearestEven, "-4e-102"},
      {kDecimal32, "-4E-1000000000000", kNearestEven, "4e-1000000000000"},
      {kDecimal32, "4E-102", kUp, "6e-102"},
      // Far under the smallest subnormal and rounded up to it: more digits than are written out.
      {kDecimal32, "4E-1000000000000", kUp, std::nullopt},
  };
  for (const auto& c : cases) {
    const DecimalInput input = In(c.text);
    const DecimalRounded r = Round(c.format, input, c.mode);
    const std::optional<std::string> error = ErrorText(r.value, input.decimal);
    EXPECT_EQ(error ? std::optional<std::string_view>(*error) : std::nullopt, c.error) << c.text;
  }
  // Well under the smallest subnormal: every digit of the difference, all nines but the last.
  const DecimalInput far = In("1e-1000");
  const std::optional<std::string> error = ErrorText(Round(kDecimal32, far, kUp).value, far.decimal);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "9." + std::string(898, '9') + "e-102");
}

TEST(DecimalFormats, TextsReadAndRefused) {
  const struct {
    std::string_view text;
    bool signalling;
    std::string_view payload;
  } nans[] = {
      {"nan", false, ""}, {"NaN12", false, "12"}, {"-sNaN", true, ""}, {" snan007 ", true, "7"}, {"+nan0", false, ""},
  };
  for (const auto& c : nans) {
    const DecimalInput input = In(c.text);
    EXPECT_EQ(input.decimal.kind, Decimal::Kind::kNaN) << c.text;
    EXPECT_EQ(input.signalling, c.signalling) << c.text;
    EXPECT_EQ(input.payload, c.payload) << c.text;
  }
  for (std::string_view text : {"nan1x", "snan-1", "sna", "nan.5", "nan 1", "infinityx", "--1", "", "1e", "s"}) {
    EXPECT_FALSE(ParseDecimalInput(text)) << text;
  }
  // The quantum is the exponent of the last digit written.
  const struct {
    std::string_view text;
    std::int64_t quantum;
  } quanta[] = {
      {"1.50", -2},
      {"0E+3", 3},
      {"5.", 0},
      {"-0.00120e+3", -2},
      {".5e-3", -4},
      {"120", 0},
      {"1e99999999999999999999", 100'000'000'000'000'000},
  };
  for (const auto& c : quanta) EXPECT_EQ(In(c.text).decimal.quantum, c.quantum) << c.text;
}

// Explain's values of a decimal format, each from explain's one table: patterns and texts, both
// encodings, the non-canonical patterns beside their canonical ones, NaNs, the modes at the ends of
// the range, and byte orders.
TEST(DecimalFormats, ExplainRows) {
  const struct {
    DecimalFormat format;
    std::string_view text;
    RoundingMode mode = kNearestEven;
    bool saturate = false;
    ByteOrder order = ByteOrder::kABCD;
    // pattern, exponent_field, fraction_field, class, payload, shortest, ulp, rounding, error, quantum, canonical
    std::vector<std::string> values;
  } cases[] = {
      // -7.50 in both encodings, from the text and from the pattern.
      {kDecimal64Dpd,
       "-7.50",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"A2300000000003D0", "396", "750", "normal", "-", "-7.50", "1e-2", "exact", "0", "-2", "A2300000000003D0"}},
      {kDecimal64,
       "-7.50",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"B1800000000002EE", "396", "750", "normal", "-", "-7.50", "1e-2", "exact", "0", "-2", "B1800000000002EE"}},
      {kDecimal64Dpd,
       "0xA2300000000003D0",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"A2300000000003D0", "396", "750", "normal", "-", "-7.50", "1e-2", "-", "-", "-2", "A2300000000003D0"}},
      // Non-canonical: a BID coefficient over 10^7 - 1 is 0; a redundant DPD declet reads as its digits.
      {kDecimal32,
       "0x6CBFFFFF",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"6CBFFFFF", "101", "0", "zero", "-", "0", "1e0", "-", "-", "0", "32800000"}},
      {kDecimal32Dpd,
       "0x2250036E",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"2250036E", "101", "888", "normal", "-", "888", "1e0", "-", "-", "0", "2250006E"}},
      // NaNs keep their payloads; a bit after a NaN's sixth is ignored, and the pattern not canonical.
      {kDecimal32,
       "nan123",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"7C00007B", "-", "-", "quiet_nan", "123", "NaN123", "-", "exact", "-", "-", "7C00007B"}},
      {kDecimal32Dpd,
       "-snan7",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"FE000007", "-", "-", "signalling_nan", "7", "-sNaN7", "-", "exact", "-", "-", "FE000007"}},
      {kDecimal32,
       "0x7E100000",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"7E100000", "-", "-", "signalling_nan", "0", "sNaN", "-", "-", "-", "-", "7E000000"}},
      {kDecimal32,
       "snan1234567",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"7C000000", "-", "-", "quiet_nan", "0", "NaN", "-", "invalid", "-", "-", "7C000000"}},
      // Clamped: the coefficient padded to the greatest exponent.
      {kDecimal32,
       "1E+96",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"5F8F4240", "191", "1000000", "normal", "-", "1.000000E+96", "1e90", "clamped", "0", "90", "5F8F4240"}},
      {kDecimal32,
       "1.23456789",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"2F92D688", "95", "1234568", "normal", "-", "1.234568", "1e-6", "rounded", "1.1e-7", "-6", "2F92D688"}},
      // Overflow and underflow in the modes, and saturation.
      {kDecimal32,
       "1E+97",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"78000000", "-", "-", "infinity", "-", "Infinity", "-", "overflow", "-", "-", "78000000"}},
      {kDecimal32,
       "1e200",
       kTowardZero,
       false,
       ByteOrder::kABCD,
       {"77F8967F", "191", "9999999", "normal", "-", "9.999999E+96", "1e90", "overflow", "-", "90", "77F8967F"}},
      {kDecimal32,
       "-1e200",
       kUp,
       false,
       ByteOrder::kABCD,
       {"F7F8967F", "191", "9999999", "normal", "-", "-9.999999E+96", "1e90", "overflow", "-", "90", "F7F8967F"}},
      {kDecimal32,
       "-inf",
       kNearestEven,
       true,
       ByteOrder::kABCD,
       {"F7F8967F", "191", "9999999", "normal", "-", "-9.999999E+96", "1e90", "overflow", "-", "90", "F7F8967F"}},
      {kDecimal32,
       "1e-200",
       kNearestEven,
       false,
       ByteOrder::kABCD,
       {"00000000", "0", "0", "zero", "-", "0E-101", "1e-101", "underflow", "-1e-200", "-101", "00000000"}},
      {kDecimal64,
       "-1e-399",
       kDown,
       false,
       ByteOrder::kABCD,
       {"8000000000000001", "0", "1", "subnormal", "-", "-1E-398", "1e-398", "underflow", "-9e-399", "-398",
        "8000000000000001"}},
      // Byte orders read the pattern as for the binary formats of the width.
      {kDecimal32,
       "0x8F5F4042",
       kNearestEven,
       false,
       ByteOrder::kBADC,
       {"5F8F4240", "191", "1000000", "normal", "-", "1.000000E+96", "1e90", "-", "-", "90", "5F8F4240"}},
      {kDecimal64Dpd,
       "0xD0030000000030A2",
       kNearestEven,
       false,
       ByteOrder::kDCBA,
       {"A2300000000003D0", "396", "750", "normal", "-", "-7.50", "1e-2", "-", "-", "-2", "A2300000000003D0"}},
  };
  const char* const names[] = {"pattern", "exponent_field", "fraction_field", "class",   "payload",  "shortest",
                               "ulp",     "rounding",       "error",          "quantum", "canonical"};
  Explanation x;
  for (const auto& c : cases) {
    const ExplainOptions options{std::nullopt, c.order, c.mode, c.saturate, c.format};
    ASSERT_FALSE(Explain(c.text, options, x).refused()) << c.text;
    ASSERT_EQ(c.values.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(FieldText(*FieldNamed(names[i]), x), c.values[i])
          << DecimalFormatName(c.format) << " " << c.text << " " << names[i];
    }
    EXPECT_EQ(FieldText(*FieldNamed("format"), x), DecimalFormatName(c.format));
  }
}

// Texts that are neither a decimal nor a pattern of the width, and why; a bare pattern of 32 digits
// is still binary128.
TEST(DecimalFormats, ExplainRefusals) {
  const struct {
    DecimalFormat format;
    std::string_view text, why;
  } cases[] = {
      {kDecimal64Dpd, "0x3F80", "a decimal64dpd pattern has 16 hex digits, not 4"},
      {kDecimal32, "0x3G800000", "'G' is not a hex digit"},
      {kDecimal128, " 0x1", "a pattern takes no blanks around it"},
      {kDecimal32, "1.2.3", "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"},
      {kDecimal32, "snan1x", "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"},
  };
  Explanation x;
  for (const auto& c : cases) {
    const Refusal refusal =
        Explain(c.text, ExplainOptions{std::nullopt, ByteOrder::kABCD, kNearestEven, false, c.format}, x);
    EXPECT_EQ(refusal.kind, Refusal::Kind::kNotANumberOrPattern) << c.text;
    EXPECT_EQ(WhyRefused(refusal, c.text), c.why) << c.text;
  }
  ASSERT_FALSE(Explain("0x3FFF0000000000000000000000000000", ExplainOptions{}, x).refused());
  EXPECT_FALSE(x.decimal);
  EXPECT_EQ(FieldText(*FieldNamed("format"), x), "binary128");
}
}  // namespace
}  // namespace quorvel::formats::decimal_tests
