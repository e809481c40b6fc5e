// The digit writers, the byte classes and the case-insensitive compare, against the C library's
// printing and classes. Built twice, with and without SSE2.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "bytes/byte_classes.h"
#include "bytes/digit_writers.h"

namespace quorvel::bytes {
namespace {

std::string Printed(const char* format, unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Sixteen(std::uint32_t high, std::uint32_t low) {
  char out[16];
  StoreSixteenDigits(out, high, low);
  return std::string(out, sizeof out);
}

// i x (10^4 + 1) puts i in both 4-digit halves of each value, so every group value passes through
// every lane of the split; then the ends and random values.
TEST(StoreSixteenDigits, EveryFourDigitGroupAndTheEnds) {
  for (std::uint32_t i = 0; i < 10000; ++i) {
    const std::uint32_t value = i * 10001;
    ASSERT_EQ(Sixteen(value, value), Printed("%08llu", value) + Printed("%08llu", value)) << value;
    ASSERT_EQ(Sixteen(i, 99999999 - value), Printed("%08llu", i) + Printed("%08llu", 99999999 - value)) << value;
  }
  for (const auto& [high, low] : {std::pair<std::uint32_t, std::uint32_t>{0, 0},
                                  {99999999, 99999999},
                                  {12345678, 90123456},
                                  {10000000, 1},
                                  {1, 10000000}}) {
    EXPECT_EQ(Sixteen(high, low), Printed("%08llu", high) + Printed("%08llu", low)) << high << ' ' << low;
  }
  std::mt19937 random(16);
  for (int i = 0; i < 200000; ++i) {
    const auto high = static_cast<std::uint32_t>(random() % 100000000);
    const auto low = static_cast<std::uint32_t>(random() % 100000000);
    ASSERT_EQ(Sixteen(high, low), Printed("%08llu", high) + Printed("%08llu", low)) << high << ' ' << low;
  }
}

TEST(WriteEightDigits, LeadingZerosKeptAndNothingPastTheEighth) {
  char example[8];
  WriteEightDigits(example, 1234);
  EXPECT_EQ(std::string(example, sizeof example), "00001234");
  std::mt19937 random(8);
  for (int i = 0; i < 100000; ++i) {
    const auto value = static_cast<std::uint32_t>(i < 10000 ? i * 9999 : random() % 100000000);
    char out[9] = "........";
    out[8] = 'x';
    WriteEightDigits(out, value);
    ASSERT_EQ(std::string(out, 8), Printed("%08llu", value));
    ASSERT_EQ(out[8], 'x');
  }
}

TEST(WriteUnsigned, NoLeadingZeros) {
  for (const std::uint32_t value : {0u, 7u, 10u, 4294967295u, 1000000000u, 999999999u}) {
    char out[10];
    EXPECT_EQ(std::string(out, WriteUnsigned(out, value)), std::to_string(value));
  }
}

// Every byte against the C library's classes in the C locale (the tests never set another).
TEST(ByteClasses, EveryByteAsTheCLocaleHasIt) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    EXPECT_EQ(IsDigit(c), std::isdigit(byte) != 0) << byte;
    EXPECT_EQ(IsHexDigit(c), std::isxdigit(byte) != 0) << byte;
    const char text[] = {c, '\0'};
    EXPECT_EQ(HexDigitValue(c), std::isxdigit(byte) ? std::strtol(text, nullptr, 16) : -1) << byte;
    EXPECT_EQ(IsWhiteSpace(static_cast<unsigned char>(byte)), std::isspace(byte) != 0) << byte;
    EXPECT_EQ(ToLower(c), static_cast<char>(std::tolower(byte))) << byte;
  }
}

TEST(SkipWhiteSpace, StopsAtTheFirstOtherByteOrTheEnd) {
  const struct {
    std::string_view text;
    std::size_t skipped;
  } cases[] = {{"", 0}, {" \t\n\v\f\r", 6}, {"  -1", 2}, {"1 ", 0}, {std::string_view("\0 1", 3), 0}, {"\x85 1", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SkipWhiteSpace(c.text.data(), c.text.data() + c.text.size()) - c.text.data(),
              static_cast<std::ptrdiff_t>(c.skipped))
        << c.text;
  }
}

TEST(EqualIgnoringCase, AsciiLettersOnly) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"nearest-even", "Nearest-Even", true},
      {"RNE", "rne", true},
      {"", "", true},
      {"e5m2", "E5M2", true},
      {"inf", "infinity", false},
      {"inf", "INF ", false},
      {"rne", "rna", false},
      // Bytes next to the letters, whose codes differ by the same 0x20: no letters, no case.
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      {"]", "}", false},
      // Bytes above ASCII are compared as they are, whatever a locale might take them for.
      {"\xC4", "\xE4", false},
      {"\xC4", "\xC4", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace quorvel::bytes
