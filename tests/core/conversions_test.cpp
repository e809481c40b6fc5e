// The chains the dialog, the batch routine and quorvel-cli share, checked on the dialog's examples.
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace quorvel {
namespace {

// Each row feeds one decimal text and checks all three outputs. Empty and unparseable text both
// give all-zero patterns. "1e39" keeps a finite double pattern while its single pattern becomes
// infinity.
TEST(ConvertDecimalToHex, Examples) {
  const struct {
    std::string text, double_hex, single_hex, scientific;
  } cases[] = {
      {"-314.15926", "C073A28C5436B8FA", "C39D1463", "-3.141593E+002"},
      {"", "0000000000000000", "00000000", "0.000000E+000"},
      {"abc", "0000000000000000", "00000000", "0.000000E+000"},
      {"1e39", "48078287F49C4A1D", "7F800000", "1.000000E+039"},
      {"-0", "8000000000000000", "80000000", "0.000000E+000"},
      {"0.1", "3FB999999999999A", "3DCCCCCD", "1.000000E-001"},
      {"1", "3FF0000000000000", "3F800000", "1.000000E+000"},
  };
  for (const auto& c : cases) {
    // Negative zero keeps its sign bit in both hex patterns, yet the scientific text for "-0"
    // carries no minus.
    const ToHexTexts t = ConvertDecimalToHex(c.text);
    EXPECT_EQ(t.double_hex, c.double_hex) << c.text;
    EXPECT_EQ(t.single_hex, c.single_hex) << c.text;
    EXPECT_EQ(t.scientific, c.scientific) << c.text;
  }
}

// The single pattern is widened exactly into a double pattern. The fixed text honours the decimal
// count, and NaN patterns print in the "1.#QNAN" style in both forms.
TEST(ConvertSingleHexToFloat, Examples) {
  const struct {
    std::string text;
    // Count may be negative: the last row asks for -5 decimals and expects the fixed text "-5f".
    Count decimals;
    std::string double_hex, fixed, scientific;
  } cases[] = {
      {"C39D1463", 9, "C073A28C60000000", "-314.159271240", "-3.141593E+002"},
      {"c39d1463", 9, "C073A28C60000000", "-314.159271240", "-3.141593E+002"},
      {"1", 9, "36A0000000000000", "0.000000000", "1.401298E-045"},
      {"7F800001", 9, "7FF8000020000000", "1.#QNAN0000", "1.#QNAN0E+000"},
      {"123456789", 9, "FFFFFFFFE0000000", "-1.#QNAN0000", "-1.#QNAN0E+000"},
      {"C39D1463", -5, "C073A28C60000000", "-5f", "-3.141593E+002"},
  };
  for (const auto& c : cases) {
    const SingleToFloatTexts t = ConvertSingleHexToFloat(c.text, c.decimals);
    EXPECT_EQ(t.double_hex, c.double_hex) << c.text;
    EXPECT_EQ(t.fixed, c.fixed) << c.text;
    EXPECT_EQ(t.scientific, c.scientific) << c.text;
  }
}

// The single pattern is parsed back from the printed fixed text, so it follows the decimal count:
// two decimals give the pattern of -314.16 and zero decimals that of -314. "1.#INF00000" and
// "-1.#IND00000" read back as 1 and -1.
TEST(ConvertDoubleHexToFloat, SinglePatternComesFromThePrintedText) {
  const struct {
    std::string text;
    Count decimals;
    std::string fixed, scientific, single_hex;
  } cases[] = {
      {"C073A28C5436B8FA", 9, "-314.159260000", "-3.141593E+002", "C39D1463"},
      {"C073A28C5436B8FA", 2, "-314.16", "-3.141593E+002", "C39D147B"},
      {"C073A28C5436B8FA", 0, "-314", "-3.141593E+002", "C39D0000"},
      {"C39D1463", 9, "0.000000000", "1.621450E-314", "00000000"},
      {"", 9, "0.000000000", "0.000000E+000", "00000000"},
      {"7FF0000000000000", 9, "1.#INF00000", "1.#INF00E+000", "3F800000"},
      {"FFF8000000000000", 9, "-1.#IND00000", "-1.#IND00E+000", "BF800000"},
      // A negative count prints "-3f", which reads back as -3.
      {"C073A28C5436B8FA", -3, "-3f", "-3.141593E+002", "C0400000"},
  };
  for (const auto& c : cases) {
    // The result is optional, so the ASSERT below stops before an empty result would be
    // dereferenced.
    const auto t = ConvertDoubleHexToFloat(c.text, c.decimals);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(t->fixed, c.fixed) << c.text;
    EXPECT_EQ(t->scientific, c.scientific) << c.text;
    EXPECT_EQ(t->single_hex, c.single_hex) << c.text;
  }
  // Both texts are 17 bytes, one through a "0x" prefix and one through a trailing space, and each
  // is refused.
  EXPECT_FALSE(ConvertDoubleHexToFloat("0x123456789ABCDEF", 9).has_value());
  EXPECT_FALSE(ConvertDoubleHexToFloat("C073A28C5436B8FA ", 9).has_value());
  // Bytes, not characters: two CJK characters and 11 digits make 17 bytes.
  EXPECT_FALSE(ConvertDoubleHexToFloat("单精12345678901", 9).has_value());
}

// Decimal text is brought into 32 bits. 4294967296 saturates to FFFFFFFF, -4294967296 gives 1 and
// -2147483649 gives 7FFFFFFF. Parsing stops at the first non-digit, so "12abc" is 12 and "0x1A" is
// 0.
TEST(ConvertWords, SignedAndMachineCode) {
  const struct {
    std::string text, machine_code, unsigned_text, signed_text;
  } signed_cases[] = {
      {"-231468492", "F2341234", "4063498804", "-231468492"},
      {"-0", "0", "0", "0"},
      {"", "0", "0", "0"},
      {"4294967295", "FFFFFFFF", "4294967295", "-1"},
      {"4294967296", "FFFFFFFF", "4294967295", "-1"},
      {"-4294967296", "1", "1", "1"},
      {"2147483648", "80000000", "2147483648", "-2147483648"},
      {"-2147483648", "80000000", "2147483648", "-2147483648"},
      {"-2147483649", "7FFFFFFF", "2147483647", "2147483647"},
      {"12abc", "C", "12", "12"},
      {"0x1A", "0", "0", "0"},
      {"255", "FF", "255", "255"},
  };
  for (const auto& c : signed_cases) {
    const WordTexts t = ConvertSignedInteger(c.text);
    EXPECT_EQ(t.machine_code, c.machine_code) << c.text;
    EXPECT_EQ(t.unsigned_text, c.unsigned_text) << c.text;
    EXPECT_EQ(t.signed_text, c.signed_text) << c.text;
  }
  // Machine code is read as hex with an optional "0x" prefix or minus sign. "123456789" gives
  // FFFFFFFF but "000000001" gives 1, so the digit count alone does not decide.
  const struct {
    std::string text, signed_text, unsigned_text;
  } code_cases[] = {
      {"F2341234", "-231468492", "4063498804"}, {"0x1A", "26", "26"},
      {"ffffffff", "-1", "4294967295"},         {"-1", "-1", "4294967295"},
      {"123456789", "-1", "4294967295"},        {"000000001", "1", "1"},
  };
  for (const auto& c : code_cases) {
    const WordTexts t = ConvertMachineCode(c.text);
    EXPECT_EQ(t.signed_text, c.signed_text) << c.text;
    EXPECT_EQ(t.unsigned_text, c.unsigned_text) << c.text;
  }
}

// In the grammar both accept (no 'd' exponents, no hex, no inf or nan), ParseDecimal and the C
// library's strtod must agree on every bit.
TEST(ParseDecimalProperty, AgreesWithStrtod) {
  // A fixed seed makes any failure reproducible, and the failing text is printed with the
  // assertion.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> length(1, 25);
  // Exponents from -340 to 320 reach beyond the double range at both ends, so underflow and
  // overflow are exercised along with ordinary rounding.
  std::uniform_int_distribution<int> exponent(-340, 320);
  for (int i = 0; i < 100000; ++i) {
    std::string text = (random() & 1) ? "-" : "";
    const int digits = length(random);
    // When point equals digits, no '.' is written and the text is an integer; point 0 gives a
    // leading '.'.
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() & 1) {
      text += 'e';
      text += std::to_string(exponent(random));
    }
    const double expected = std::strtod(text.c_str(), nullptr);
    // Comparing bit patterns rather than values also separates -0 from +0, which a leading "-" on
    // all-zero digits produces.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseDecimal(text)), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

}  // namespace
}  // namespace quorvel
