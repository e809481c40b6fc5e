// The text forms: parses, the format engine, fixed-point and scientific printing.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "tests/support/bit_casts.h"
#include "tests/support/reference_printing.h"

namespace quorvel {
namespace {

using test::FromPattern;
using test::Pattern;

// ---------------------------------------------------------------------------------------------------
// ParseDecimal

struct DecimalCase {
  std::string text;
  std::uint64_t pattern;
};

TEST(ParseDecimal, GrammarAndRange) {
  const DecimalCase cases[] = {
      {"-314.15926", 0xC073A28C5436B8FA},
      // No mantissa digit: plus zero, even after '-'.
      {"", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      {"abc", 0},
      {"inf", 0},
      {"nan", 0},
      {"-inf", 0},
      {"- 1", 0},
      {"+", 0},
      {"e5", 0},
      {"0x1A", 0},
      {"-0", 0x8000000000000000},
      {"-0.000e5", 0x8000000000000000},
      {"-.0", 0x8000000000000000},
      // White space is the six bytes 09-0D and 20, and only before the number.
      {"  12abc", Pattern(12)},
      {"\t\n\v\f\r 7", Pattern(7)},
      {"\x01"
       "7",
       0},
      {"7 8", Pattern(7)},
      // Exponents by e, E, d or D; a letter without digits is not part of the number.
      {"1d2", Pattern(100)},
      {"1D-2", Pattern(0.01)},
      {"1e2", Pattern(100)},
      {"1E+2", Pattern(100)},
      {"1e", Pattern(1)},
      {"1e+", Pattern(1)},
      {"1d-", Pattern(1)},
      {"1ex", Pattern(1)},
      {"2.5dd3", Pattern(2.5)},
      // Where the mantissa ends.
      {".5", Pattern(0.5)},
      {"5.", Pattern(5)},
      {"+.5e1", Pattern(5)},
      {"1+2", Pattern(1)},
      {"1.5-3", Pattern(1.5)},
      {"1.2.3", Pattern(1.2)},
      {"1,5", Pattern(1)},
      // The program's own special texts read only their leading number.
      {"1.#INF00000", Pattern(1)},
      {"-1.#IND00000", Pattern(-1)},
      {"-3f", 0xC008000000000000},
      // The ends of the range.
      {"1e400", 0x7FF0000000000000},
      {"-1e400", 0xFFF0000000000000},
      {"1e-400", 0},
      {"-1e-400", 0x8000000000000000},
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
      {"1.7976931348623159e308", 0x7FF0000000000000},
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062328e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", 0},
      {"1e-310", Pattern(1e-310)},
      {"0.000000000000000000000000000001e-300", 0},
      {"123456789012345678901234567890e-330", Pattern(1.23456789012345678901234567890e-301)},
      {"1e99999999999999999999", 0x7FF0000000000000},
      {"-1d-99999999999999999999", 0x8000000000000000},
      {"0e99999", 0},
      {"1d400", 0x7FF0000000000000},
      // A mantissa longer than any double needs, rounded correctly: 1 + 2^-53 + a hair is above the tie.
      {"1.00000000000000011102230246251565404236316680908203125", 0x3FF0000000000000},
      {"1.000000000000000111022302462515654042363166809082031250000001", 0x3FF0000000000001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pattern(ParseDecimal(c.text)), c.pattern) << '"' << c.text << '"';
  }
}

TEST(ParseDecimal, LongMantissaWithDExponent) {
  // The 'd' spelling goes through a copy; make sure a long one still rounds as the 'e' one does.
  std::string digits = "0." + std::string(600, '0') + "1";
  EXPECT_EQ(Pattern(ParseDecimal(digits + "d601")), Pattern(ParseDecimal(digits + "e601")));
  EXPECT_EQ(ParseDecimal(digits + "d601"), 1.0);
}

// Which way each text is decided. The product of up to 19 digits with a 128-bit power decides
// unless the value stands within the power's truncation of a tie; texts with more digits are decided
// when both ends of the interval the dropped digits leave open round alike. Everything else goes to
// the exact conversion, and these rows are the texts that need it.
TEST(ParseDecimal, EveryPathTaken) {
  constexpr std::uint64_t kInf = 0x7FF0000000000000;
  const struct {
    std::string text;
    std::uint64_t pattern;
    DecimalPath path;
  } cases[] = {
      {"", 0, DecimalPath::kNoNumber},
      {"-.e5", 0, DecimalPath::kNoNumber},
      {"-314.15926", 0xC073A28C5436B8FA, DecimalPath::kFast},
      {"-0.000e5", 0x8000000000000000, DecimalPath::kFast},
      {"1D-2", Pattern(0.01), DecimalPath::kFast},
      // Ties between two doubles: with 10^0 .. 10^55 exact in 128 bits the product decides them, to even.
      {"9007199254740993", 0x4340000000000000, DecimalPath::kFast},
      {"9007199254740995", 0x4340000000000002, DecimalPath::kFast},
      {"45035996273704975e-1", 0x4330000000000002, DecimalPath::kExact},
      // Ties with fraction digits: 10^-1 .. 10^-3 are inexact, the product stands just below the tie.
      {"4503599627370497.5", 0x4330000000000002, DecimalPath::kExact},
      {"4503599627370496.5", 0x4330000000000000, DecimalPath::kExact},
      {"-4503599627370497.5", 0xC330000000000002, DecimalPath::kExact},
      {"2251799813685248.75d0", 0x4320000000000002, DecimalPath::kExact},
      {"1125899906842624.125", 0x4310000000000000, DecimalPath::kExact},
      {"1125899906842624.375", 0x4310000000000002, DecimalPath::kExact},
      // Past 19 digits: 1 + 2^-53 is a tie (to even, 1), and any non-zero digit after it tips it up.
      {"1.00000000000000011102230246251565404236316680908203125", 0x3FF0000000000000, DecimalPath::kExact},
      {"1.000000000000000111022302462515654042363166809082031250000001", 0x3FF0000000000001, DecimalPath::kExact},
      {"1.000000000000000111022302462515654042363166809082031249999999", 0x3FF0000000000000, DecimalPath::kExact},
      // Past 19 digits where the rest cannot matter.
      {"3.14159265358979323846264338327950288", 0x400921FB54442D18, DecimalPath::kFast},
      {"0.000000000000000000000000000001234567890123456789012345", Pattern(1.234567890123456789012345e-30),
       DecimalPath::kFast},
      // The exponent alone decides.
      {"1e309", kInf, DecimalPath::kRange},
      {"-1d400", 0xFFF0000000000000, DecimalPath::kRange},
      {"1e-344", 0, DecimalPath::kRange},
      {"-1e-400", 0x8000000000000000, DecimalPath::kRange},
      {"1e99999999999999999999", kInf, DecimalPath::kRange},
      // Just inside the range the product decides, down to half the smallest subnormal and beyond.
      {"1e308", 0x7FE1CCF385EBC8A0, DecimalPath::kFast},
      {"1e-343", 0, DecimalPath::kFast},
      {"3e-324", 0x0000000000000001, DecimalPath::kFast},
      {"2e-324", 0, DecimalPath::kFast},
      {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF, DecimalPath::kFast},
      {"1.7976931348623159e308", kInf, DecimalPath::kFast},
      {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFF, DecimalPath::kFast},
      {"2.2250738585072012e-308", 0x0010000000000000, DecimalPath::kFast},
  };
  for (const auto& c : cases) {
    const TracedDecimal traced = ParseDecimalTraced(c.text);
    EXPECT_EQ(Pattern(traced.value), c.pattern) << '"' << c.text << '"';
    EXPECT_EQ(traced.path, c.path) << '"' << c.text << '"';
    EXPECT_EQ(Pattern(ParseDecimal(c.text)), c.pattern) << '"' << c.text << '"';
  }
}

// Texts of any length, built here and read against strtod, which glibc rounds exactly ('d' spelled 'e').
double Strtod(std::string text) {
  for (char& c : text) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  return std::strtod(text.c_str(), nullptr);
}

TEST(ParseDecimal, LongMantissasAndExponents) {
  const std::string zeros(10000, '0');
  // The halfway points with the most digits: between 0 and the smallest subnormal (751 digits),
  // and between the largest double and 2^1024 (309 digits, to even is up: infinity).
  const std::string smallest_tie =
      "2.470328229206232720882843964341106861825299013071623822127928412503377536351043759326499181808179961898982823"
      "477228588654633283551779698981993873980053909390631503565951557022639229085839244910518443593180284993653615"
      "250031937045767824921936562366986365848075700158576926990370631192827955855133292783433840935197801553124659"
      "726357957462276646527282722005637400648549997709659947045402082816622623785739345073633900796776193057750674"
      "017632467360096895134053553745851666113422376667860416215968046191446729184030053005753084904876539171138659"
      "164623952491262365388187963623937328042389101867234849766823508986338858792562830275599565752445550725518931"
      "3690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324";
  const std::string largest_tie =
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286"
      "416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571"
      "366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
  const struct {
    std::string text;
    DecimalPath path;
  } cases[] = {
      {smallest_tie, DecimalPath::kExact},
      {smallest_tie.substr(0, smallest_tie.size() - 5) + "1e-324", DecimalPath::kExact},
      {smallest_tie.substr(0, smallest_tie.size() - 6) + zeros + "1e-324", DecimalPath::kExact},
      {"-" + smallest_tie.substr(0, smallest_tie.size() - 7) + "4" + zeros + "e-324", DecimalPath::kExact},
      {largest_tie, DecimalPath::kExact},
      {largest_tie + ".0000000000000000000000000000000000001", DecimalPath::kExact},
      {largest_tie.substr(0, 200) + "49" + zeros.substr(0, largest_tie.size() - 202), DecimalPath::kExact},
      // 10,000-digit mantissas: the tie 1 + 2^-53 followed by zeros, then by a far non-zero digit.
      {"1.00000000000000011102230246251565404236316680908203125" + zeros, DecimalPath::kExact},
      {"1.00000000000000011102230246251565404236316680908203125" + zeros + "1", DecimalPath::kExact},
      {"1.00000000000000011102230246251565404236316680908203125" + zeros + "1d0", DecimalPath::kExact},
      {"1" + zeros + "e-10000", DecimalPath::kFast},
      {"0." + zeros + "1e10001", DecimalPath::kFast},
      {"0." + zeros + "1D10001", DecimalPath::kFast},
      {zeros + "." + zeros, DecimalPath::kFast},
      {"12345678901234567890123456789" + zeros + "e-10020", DecimalPath::kFast},
      // Exponents of 10,000 digits, leading zeros and all.
      {"1e" + zeros + "1", DecimalPath::kFast},
      {"-1E-" + zeros + "5", DecimalPath::kFast},
      {"0.1d" + zeros + "309", DecimalPath::kFast},
      {"1e" + std::string(10000, '9'), DecimalPath::kRange},
      {"1e-" + std::string(10000, '9'), DecimalPath::kRange},
      {"0." + zeros + "1e" + std::string(18, '9'), DecimalPath::kRange},
      {"0e" + std::string(10000, '9'), DecimalPath::kFast},
      // A mantissa longer than the exponent could shift: 10^9 is far beyond any double either way.
      {"1" + zeros + "e-1000000000", DecimalPath::kRange},
      {"0." + zeros + "1e1000000000", DecimalPath::kRange},
  };
  for (const auto& c : cases) {
    const TracedDecimal traced = ParseDecimalTraced(c.text);
    EXPECT_EQ(Pattern(traced.value), Pattern(Strtod(c.text)))
        << c.text.substr(0, 80) << "... (" << c.text.size() << " bytes)";
    EXPECT_EQ(traced.path, c.path) << c.text.substr(0, 80) << "... (" << c.text.size() << " bytes)";
  }
}

// Exact halfway points between random neighbouring doubles, printed in full from long double (which
// holds them exactly), then nudged a last-digit step either way: every one is a tie or a hair off one.
TEST(ParseDecimalProperty, HalfwayPointsAgreeWithStrtod) {
  std::mt19937_64 random(1216);
  int exact_path = 0;
  for (int i = 0; i < 20000; ++i) {
    const double low = FromPattern(random() & 0x7FEFFFFFFFFFFFFF);
    const long double middle = (static_cast<long double>(low) + std::nextafter(low, 2 * low + 1)) / 2;
    char text[1300];
    std::snprintf(text, sizeof text, "%.1100Le", middle);
    std::string tie(text);
    const std::size_t e = tie.find('e');
    std::size_t last = tie.find_last_not_of('0', e - 1);
    const std::string mantissa = tie.substr(0, last + 1), exponent = tie.substr(e);
    for (const std::string& t :
         {mantissa + exponent, mantissa + "1" + exponent, mantissa + "d" + exponent.substr(1),
          mantissa.substr(0, last) + std::string(1, static_cast<char>(tie[last] - 1)) + "9999999999" + exponent}) {
      const TracedDecimal traced = ParseDecimalTraced(t);
      ASSERT_EQ(Pattern(traced.value), Pattern(Strtod(t))) << t;
      if (traced.path == DecimalPath::kExact) ++exact_path;
    }
  }
  EXPECT_GT(exact_path, 0);
}

// ParseDecimalLine reads a line (a line feed last, readable bytes after it) and must give
// ParseDecimal's value by ParseDecimal's path. The bytes after the line feed are digits, a point and
// an exponent, so that a scan running past the line feed would read a different number.
TracedDecimal LineParse(const std::string& text) {
  const std::string buffer = text + "\n" + "98765432.1e+76543210";
  return ParseDecimalLineTraced(std::string_view(buffer).substr(0, text.size() + 1));
}

TEST(ParseDecimalLine, SameValueAndPathAsParseDecimal) {
  const std::string zeros(3000, '0');
  const std::string cases[] = {
      // No number: nothing, white space alone (the line feed is white space too), signs, points.
      "",
      " ",
      "\t\v\f\r ",
      "-",
      "+",
      ".",
      "-.",
      "- 1",
      "e5",
      "abc",
      "\r",
      std::string("\0", 1),
      // Each part ending at the line feed, at another byte, or at a NUL.
      "7",
      "-7",
      "+7",
      " \t-7",
      "7.",
      ".7",
      "-.7",
      "7.5",
      "7.5x",
      "7.5.5",
      "1+2",
      std::string("1.5\0"
                  "9",
                  5),
      "12\r34",
      "1e",
      "1e+",
      "1e-",
      "1E5",
      "1d-5",
      "1D+05",
      "1e5x",
      "1e5.5",
      "7.e3",
      ".5e-3",
      "-0",
      "-0.0e99",
      "0e99999999999",
      // Runs of every length around a word: the word loop, then the bytes after it.
      "1234567",
      "12345678",
      "123456789",
      "1234567.1234567",
      "12345678.12345678",
      "123456789.123456789",
      "1.2345678901234567e-308",
      "-2.2250738585072014e-308",
      "4.9406564584124654e-324",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "1e-400",
      "1e400",
      "9007199254740993",
      "4503599627370497.5",
      "123456.7e-22",
      // Exponents of eight digits and more, saturating, with and without leading zeros.
      "1e12345678",
      "1e-12345678",
      "1e123456789",
      "1e00000000000000000000000000001",
      "1e-" + zeros + "5",
      "1e999999999999999999999999",
      "0." + zeros + "1e3010",
      // Mantissas of 19 and 20 digits around 2^64, and leading zeros that keep them short.
      "18446744073709551615",
      "18446744073709551616",
      "1844674407370955161.5",
      "9999999999999999999",
      "99999999999999999999",
      "12345678901234567890123",
      "000000000000000000001.5",
      "0.000000000000000000000123",
      "0.00012345678901234567",
      "-0.0088824461809869637",
      zeros + "1." + zeros + "5e-10",
      // Long mantissas: the long way and the exact conversion.
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203125" + zeros + "1",
      "2."
      "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772"
      "2858865463328355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193"
      "7045767824921936562366986365848075700158576926990370631192827955855133292783433840935197801553124659726357957462"
      "2766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968"
      "9513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236538"
      "8187963623937328042389101867234849766823508986338858792562830275599565752445550725518931369083625477918694866799"
      "4968324049705821028513185451396213837722826145437693412532098591327667236328125e-324",
  };
  for (const std::string& text : cases) {
    const TracedDecimal expected = ParseDecimalTraced(text);
    const TracedDecimal line = LineParse(text);
    EXPECT_EQ(Pattern(line.value), Pattern(expected.value)) << text.substr(0, 80);
    EXPECT_EQ(line.path, expected.path) << text.substr(0, 80);
  }

  // Random texts over the grammar's bytes, every length up to 48.
  std::mt19937_64 random(20261216);
  const char alphabet[] = "0123456789012345678901234567890123456789..eEdD+-  x";
  for (int i = 0; i < 300000; ++i) {
    std::string text(random() % 49, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    const TracedDecimal expected = ParseDecimalTraced(text);
    const TracedDecimal line = LineParse(text);
    ASSERT_EQ(Pattern(line.value), Pattern(expected.value)) << text;
    ASSERT_EQ(line.path, expected.path) << text;
  }
}

// ---------------------------------------------------------------------------------------------------
// The 32-bit parses and the count

struct WordCase {
  std::string text;
  Word word;
};

TEST(ParseHex32, DigitsPrefixSignAndSaturation) {
  const WordCase cases[] = {
      {"C39D1463", 0xC39D1463},
      {"c39d1463", 0xC39D1463},
      {"0x1f", 0x1F},
      {"0X1F", 0x1F},
      {" -1", 0xFFFFFFFF},
      {"123456789", 0xFFFFFFFF},
      {"-123456789", 0x00000001},
      {"000000001", 1},
      {"FFFFFFFF", 0xFFFFFFFF},
      {"100000000", 0xFFFFFFFF},
      {"FFFFFFFFF0", 0xFFFFFFFF},
      {"", 0},
      {"G1", 0},
      {"0x", 0},
      {"0xG", 0},
      {"1G", 1},
      {"+7", 7},
      {"- 7", 0},
      {"-0x10", 0xFFFFFFF0},
      {"\r1234\n", 0x1234},
      {"0x0x1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHex32(c.text), c.word) << '"' << c.text << '"';
}

// Eight digits are read in one go: every byte next to the digit ranges, in every place of eight, must
// still end the number there.
TEST(ParseHex32, EightDigitsAtOnceStopWhereOneAtATimeWould) {
  using namespace std::string_literals;
  const WordCase cases[] = {
      {"abcdefAB", 0xABCDEFAB},
      {"ABCDEFab", 0xABCDEFAB},
      {"09afAF90", 0x09AFAF90},
      {"00000000", 0},
      {"1A2b3C4/", 0x1A2B3C4},
      {"1A2b3C4:", 0x1A2B3C4},
      {"1A2b3C4@", 0x1A2B3C4},
      {"1A2b3C4G", 0x1A2B3C4},
      {"1A2b3C4`", 0x1A2B3C4},
      {"1A2b3C4g", 0x1A2B3C4},
      {"1A2b3C4\x80", 0x1A2B3C4},
      {"1A2b3C4\xC1", 0x1A2B3C4},
      // Bytes 10-19 and 40-46 are digits and letters with one bit changed.
      {"1A2b3C4\x10", 0x1A2B3C4},
      {"1A2b3C4\x19", 0x1A2B3C4},
      {"1A2b3C4\x46", 0x1A2B3C4F},
      {"\x31\x11\x32\x33\x34\x35\x36\x37", 1},
      {"12345\0"
       "67"s,
       0x12345},
      {"1234567 8", 0x1234567},
      {"123456789ABCDEF", 0xFFFFFFFF},
      {"0000000012345678", 0x12345678},
      {"-00000001", 0xFFFFFFFF},
      // Eight digits after blanks, a sign or the prefix are read at once too.
      {" \t-0x0000000123", 0xFFFFFEDD},
      {"+0X89abcdef", 0x89ABCDEF},
      {" 89abcdef0", 0xFFFFFFFF},
      {"0x89abcdeG", 0x89ABCDE},
      {"  0000000g", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHex32(c.text), c.word) << '"' << c.text << '"';
}

TEST(ParseDec32, DigitsSignAndSaturation) {
  const WordCase cases[] = {
      {"-231468492", 0xF2341234},
      {"4294967295", 0xFFFFFFFF},
      {"4294967296", 0xFFFFFFFF},
      {"-4294967296", 0x00000001},
      {"-2147483649", 0x7FFFFFFF},
      {"-2147483648", 0x80000000},
      {"0x12", 0},
      {"+7", 7},
      {"12abc", 12},
      {"", 0},
      {"-0", 0},
      {"99999999999999999999", 0xFFFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDec32(c.text), c.word) << '"' << c.text << '"';
}

// Eight bytes are read at once when they are all hex digits; every byte value must still stop the
// number exactly where a byte-by-byte reading of the rule stops it.
TEST(ParseHex32, AnyByteAtAnyPlace) {
  const auto reference = [](const std::string& text) {
    std::uint64_t value = 0;
    for (const char c : text) {
      const int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
      if (digit < 0) break;
      value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit), 0xFFFFFFFF);
    }
    return static_cast<Word>(value);
  };
  std::mt19937 random(7);
  for (int byte = 0; byte < 256; ++byte) {
    for (int place = 0; place < 10; ++place) {
      // Signs and white space in front have rules of their own, tested above.
      if (place == 0 && (byte == '+' || byte == '-' || IsWhiteSpace(static_cast<unsigned char>(byte)))) continue;
      std::string text = "89abcDEF01";
      text[static_cast<std::size_t>(place)] = static_cast<char>(byte);
      text.resize(8 + random() % 3);
      EXPECT_EQ(ParseHex32(text), reference(text)) << byte << " at " << place;
    }
  }
}

TEST(FormatHex8To, EveryNibbleInBothCases) {
  std::mt19937_64 random(8);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t pattern = i < 16 ? 0x1111111111111111u * static_cast<std::uint64_t>(i) : random();
    const auto word = static_cast<Word>(pattern);
    for (const bool upper : {true, false}) {
      char text[17] = {};
      char expected[17];
      FormatHex8To(text, word, upper);
      std::snprintf(expected, sizeof expected, upper ? "%08X" : "%08x", word);
      ASSERT_STREQ(text, expected);
      EXPECT_EQ(FormatHex16To(text, pattern, upper), text + 16);
      std::snprintf(expected, sizeof expected, upper ? "%016llX" : "%016llx", static_cast<unsigned long long>(pattern));
      ASSERT_STREQ(text, expected);
      // Both at once, a pattern and a different word, with the bytes between them left as they were.
      const auto other = static_cast<Word>(random());
      char pair[28];
      std::memset(pair, '#', sizeof pair);
      EXPECT_EQ(FormatHex16And8To(pair, pattern, pair + 19, other, upper), pair + 27);
      char pair_expected[29];
      std::snprintf(pair_expected, sizeof pair_expected, upper ? "%016llX###%08X" : "%016llx###%08x",
                    static_cast<unsigned long long>(pattern), other);
      ASSERT_EQ(std::string(pair, 27), pair_expected);
      ASSERT_EQ(pair[27], '#');
    }
  }
}

TEST(ParseCount, WrapsWithoutOverflowRule) {
  const struct {
    std::string text;
    Count count;
  } cases[] = {
      {"9", 9},
      {" +12x", 12},
      {"-3", -3},
      {"9.5", 9},
      {"1e3", 1},
      {"4294967305", 9},
      {"2147483648", -2147483647 - 1},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"\t600", 600},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCount(c.text), c.count) << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------------------------------
// RoundDigitString

TEST(RoundDigitString, HalfAwayFromZeroOnTheNextCharacter) {
  const struct {
    std::string t;
    Count n;
    std::string expected;
    bool carried;
  } cases[] = {
      {"125", 2, "13", false},    {"124", 2, "12", false},       {"1", 4, "1000", false},  {"995", 2, "100", true},
      {"5", 0, "1", true},        {"4", 0, "", false},           {"99", -1, "", false},    {"1#INF", 2, "1$", false},
      {"1#INF", 3, "1#J", false}, {"1#QNAN", 5, "1#QNB", false}, {"1#INF", 1, "1", false}, {"19", 1, "2", false},
      {"0", 3, "000", false},
  };
  for (const auto& c : cases) {
    char out[32];
    const RoundedDigits r = RoundDigitString(c.t, c.n, out);
    EXPECT_EQ(std::string(out, r.length), c.expected) << c.t << " to " << c.n;
    EXPECT_EQ(r.carried, c.carried) << c.t << " to " << c.n;
  }
}

// ---------------------------------------------------------------------------------------------------
// FormatFixed and FormatScientific

struct FixedCase {
  double value;
  Count decimals;
  std::string text;
};

TEST(FormatFixed, SeventeenDigitsThenZeros) {
  const FixedCase cases[] = {
      {-314.15926, 9, "-314.159260000"},
      {-314.15926, 20, "-314.15926000000002000000"},
      {0.1, 20, "0.10000000000000001000"},
      {0.1, 0, "0"},
      {1.5, 1, "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(FormatFixed(1e308, 0), "1" + std::string(308, '0'));
}

TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheDigitText) {
  const FixedCase cases[] = {
      {0.125, 2, "0.13"},   {0.375, 2, "0.38"}, {2.5, 0, "3"},       {0.5, 0, "1"},    {-0.5, 0, "-1"},
      {99.5, 0, "100"},     {0.005, 2, "0.01"}, {0.0049, 2, "0.00"}, {0.96, 1, "1.0"}, {9.9999999, 2, "10.00"},
      {-0.001, 2, "-0.00"}, {1e-5, 2, "0.00"},  {0.05, 1, "0.1"},    {-2.5, 0, "-3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

TEST(FormatFixed, ZerosCountsAndBounds) {
  EXPECT_EQ(FormatFixed(0.0, 9), "0.000000000");
  EXPECT_EQ(FormatFixed(-0.0, 9), "0.000000000");
  EXPECT_EQ(FormatFixed(0.0, 0), "0");
  EXPECT_EQ(FormatFixed(7.0, -3), "-3f");
  EXPECT_EQ(FormatFixed(7.0, -2147483647 - 1), "-2147483648f");
  EXPECT_EQ(FormatFixed(1.0, 600), "1." + std::string(512, '0'));
  EXPECT_EQ(FormatFixed(1.0, 512), FormatFixed(1.0, 600));
  // The longest text: sign, 309 integer digits, point, 512 decimals.
  const std::string longest = FormatFixed(-1.7976931348623157e308, 512);
  EXPECT_EQ(longest.size(), kMaxFixedText);
  EXPECT_EQ(longest.substr(0, 18), "-17976931348623157");
  // The smallest subnormal, printed in full: 324 places hold its 17 digits' start.
  EXPECT_EQ(FormatFixed(FromPattern(1), 330), "0." + std::string(323, '0') + "4940656");
}

TEST(FormatScientific, ThreeExponentDigits) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {-314.15926, "-3.141593E+002"},
      {0.0, "0.000000E+000"},
      {-0.0, "0.000000E+000"},
      {9.9999999, "1.000000E+001"},
      {-0.000123456789, "-1.234568E-004"},
      {1e100, "1.000000E+100"},
      {FromPattern(1), "4.940656E-324"},
      {1e39, "1.000000E+039"},
      {1.0, "1.000000E+000"},
      {1.7976931348623157e308, "1.797693E+308"},
      {0.1, "1.000000E-001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatScientific(c.value), c.text) << c.value;
}

// The printers round the 17-digit integer straight at the place asked for; the reference takes the
// exact generator's digit text through RoundDigitString, step by step. Both must give the same bytes
// for every count, from the everyday 9 to the longest texts.
class PrintersAgainstReference : public ::testing::Test {
 protected:
  void Check(double value, Count decimals) {
    ASSERT_EQ(FormatFixed(value, decimals), reference::Fixed(value, decimals))
        << std::hexfloat << value << " with " << decimals << " decimals";
  }
  void CheckScientific(double value, Count decimals) {
    char text[kMaxNumberText];
    ASSERT_EQ(std::string(text, FormatScientificTo(text, value, decimals)), reference::Scientific(value, decimals))
        << std::hexfloat << value << " with " << decimals << " decimals";
  }
  std::mt19937_64 random_{20261216};
};

TEST_F(PrintersAgainstReference, RandomValuesAndCounts) {
  std::uniform_int_distribution<int> everyday_exponent(-60, 60);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random_();
    // Half everyday magnitudes, half any pattern (infinities and NaNs included).
    const double value =
        (i & 1) ? FromPattern(bits)
                : std::ldexp(1.0 + static_cast<double>(bits >> 12) / 4503599627370496.0, everyday_exponent(random_)) *
                      ((bits & 1) ? -1 : 1);
    const auto decimals = static_cast<Count>(random_() % 40);
    Check(value, decimals);
    Check(value, 9);
    CheckScientific(value, static_cast<Count>(random_() % 20));
  }
}

// Where the second rounding carries, where it lands on the 17th digit and past it, and the ends.
TEST_F(PrintersAgainstReference, RoundingPlacesAndBounds) {
  const double values[] = {
      0.5,
      0.05,
      0.005,
      0.125,
      0.375,
      2.5,
      99.5,
      9.9999999,
      0.96,
      -0.001,
      0.0049,
      1e-5,
      1.0,
      -1.0,
      0.1,
      0.0,
      -0.0,
      999999999.9999999,
      0.99999999999999989,
      1e22,
      1e23,
      123456789012345678.0,
      5e-324,
      FromPattern(0x3D06849B86A12B9B),  // just below 1e-14: the 17 digits carry
      FromPattern(0x2B659A2783CE70AB),  // the one double decided by the exact expansion
      1.7976931348623157e308,
      -1.7976931348623157e308,
      2.2250738585072014e-308,
      4.9406564584124654e-324,
      FromPattern(0x7FF0000000000000),
      FromPattern(0xFFF8000000000000),
      FromPattern(0x7FF0000000000001),
  };
  const Count counts[] = {
      -5, -1,  0,   1,   2,   3,   6,   9,   15,  16,  17,  20,  31,  32,  33,  60,         98,
      99, 114, 115, 116, 163, 164, 300, 322, 323, 324, 340, 511, 512, 513, 600, 2147483647, -2147483647 - 1};
  for (const double v : values) {
    for (const Count n : counts) {
      Check(v, n);
      Check(-v, n);
      CheckScientific(v, n);
    }
  }
  // Every count against the one value whose digits sit at each distance from the point.
  for (int e = -330; e <= 310; ++e) {
    const double v = 1.2345678901234567 * std::pow(10.0, e);
    for (const Count n : {0, 1, 9, -e - 1, -e, -e + 1, -e + 15, -e + 16, -e + 17}) Check(v, n);
  }
}

// Infinities and NaNs print from their special digit texts, rounded on the letters.
TEST(FormatSpecialValues, TextsAndRoundingOnLetters) {
  const double inf = FromPattern(0x7FF0000000000000);
  const double minus_inf = FromPattern(0xFFF0000000000000);
  const double indefinite = FromPattern(0xFFF8000000000000);
  const double quiet = FromPattern(0x7FF8000000000000);
  const double minus_quiet = FromPattern(0xFFF8000000000001);
  const double signalling = FromPattern(0x7FF0000000000001);
  const double minus_signalling = FromPattern(0xFFF0000000000001);

  const struct {
    Count decimals;
    std::string inf, indefinite, quiet;
  } table[] = {
      {0, "1", "-1", "1"},
      {1, "1.$", "-1.$", "1.$"},
      {2, "1.#J", "-1.#J", "1.#R"},
      {3, "1.#IO", "-1.#IO", "1.#QO"},
      {4, "1.#INF", "-1.#IND", "1.#QNB"},
      {5, "1.#INF0", "-1.#IND0", "1.#QNAN"},
      {6, "1.#INF00", "-1.#IND00", "1.#QNAN0"},
      {9, "1.#INF00000", "-1.#IND00000", "1.#QNAN0000"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(FormatFixed(inf, row.decimals), row.inf) << row.decimals;
    EXPECT_EQ(FormatFixed(minus_inf, row.decimals), "-" + row.inf) << row.decimals;
    EXPECT_EQ(FormatFixed(indefinite, row.decimals), row.indefinite) << row.decimals;
    EXPECT_EQ(FormatFixed(quiet, row.decimals), row.quiet) << row.decimals;
    EXPECT_EQ(FormatFixed(minus_quiet, row.decimals), "-" + row.quiet) << row.decimals;
    EXPECT_EQ(FormatFixed(signalling, row.decimals), row.quiet) << row.decimals;
  }
  EXPECT_EQ(FormatFixed(minus_signalling, 9), "-1.#QNAN0000");
  EXPECT_EQ(FormatScientific(inf), "1.#INF00E+000");
  EXPECT_EQ(FormatScientific(minus_inf), "-1.#INF00E+000");
  EXPECT_EQ(FormatScientific(indefinite), "-1.#IND00E+000");
  EXPECT_EQ(FormatScientific(quiet), "1.#QNAN0E+000");
  EXPECT_EQ(FormatScientific(signalling), "1.#QNAN0E+000");
  EXPECT_EQ(FormatScientific(minus_quiet), "-1.#QNAN0E+000");
}

// ---------------------------------------------------------------------------------------------------
// FormatText

TEST(FormatText, TheProgramsFixedForms) {
  EXPECT_EQ(FormatText("%08X%08X", {0xC073A28Cu, 0x5436B8FAu}), "C073A28C5436B8FA");
  EXPECT_EQ(FormatText("%08X", {7u}), "00000007");
  EXPECT_EQ(FormatText("%08x", {0x1Fu}), "0000001f");
  EXPECT_EQ(FormatText("%08x%08x", {0xC073A28Cu, 0x5436B8FAu}), "c073a28c5436b8fa");
  EXPECT_EQ(FormatText("%X", {0xF2341234u}), "F2341234");
  EXPECT_EQ(FormatText("%d", {0xF2341234u}), "-231468492");
  EXPECT_EQ(FormatText("%u", {0xF2341234u}), "4063498804");
  EXPECT_EQ(FormatText("%d", {0x80000000u}), "-2147483648");
  EXPECT_EQ(FormatText("%X", {0u}), "0");
  EXPECT_EQ(FormatText("%s", {"a b"}), "a b");
  EXPECT_EQ(FormatText("%%1.%df", {9u}), "%1.9f");
  EXPECT_EQ(FormatText("%1.9f", {-314.15926}), "-314.159260000");
  EXPECT_EQ(FormatText("%E", {-314.15926}), "-3.141593E+002");
  EXPECT_EQ(FormatText("%f", {0.5}), "0.500000");
}

TEST(FormatText, ConversionsBuiltFromACount) {
  // The batch formats are themselves formatted from the count, as here for 9 and for 0.
  const std::string built = FormatText("%%s;\t\t%%1.%df\n", {9u});
  EXPECT_EQ(built, "%s;\t\t%1.9f\n");
  EXPECT_EQ(FormatText(built, {"C39D1463", -314.159271240234375}), "C39D1463;\t\t-314.159271240\n");
  EXPECT_EQ(FormatText("%1.0f", {2.5}), "3");
  EXPECT_EQ(FormatText("%1.00f", {2.5}), "3");
}

TEST(FormatText, FlagAfterThePointAbandonsTheConversion) {
  // The '-' is copied, then "3f" as plain bytes; no value is taken, so the next conversion gets 7.
  EXPECT_EQ(FormatText("%1.-3f|%1.1f", {7.0, 8.0}), "-3f|7.0");
  EXPECT_EQ(FormatText("%.+2f", {1.0}), "+2f");
  EXPECT_EQ(FormatText("%.#x", {1u}), "#x");
  EXPECT_EQ(FormatText("%. d", {1u}), " d");
}

TEST(FormatText, WidthsFlagsAndOddFormats) {
  EXPECT_EQ(FormatText("%5d", {0xFFFFFFFFu}), "   -1");
  EXPECT_EQ(FormatText("%05d", {0xFFFFFFFFu}), "-0001");
  EXPECT_EQ(FormatText("%-5d|", {1u}), "1    |");
  EXPECT_EQ(FormatText("%+d", {1u}), "+1");
  EXPECT_EQ(FormatText("%1.3f", {1.0}), "1.000");
  EXPECT_EQ(FormatText("%12.2f", {-1.5}), "       -1.50");
  EXPECT_EQ(FormatText("%012.2f", {-1.5}), "-00000001.50");
  EXPECT_EQ(FormatText("%.600E", {1.0}), "1." + std::string(512, '0') + "E+000");
  EXPECT_EQ(FormatText("100%%", {}), "100%");
  EXPECT_EQ(FormatText("%q%d", {5u}), "%q5");   // an unknown type takes no value
  EXPECT_EQ(FormatText("%d %d", {5u}), "5 0");  // a missing value reads as 0
  EXPECT_EQ(FormatText("end%", {}), "end%");
  EXPECT_EQ(FormatText("%08", {}), "%08");
}

}  // namespace
}  // namespace quorvel
