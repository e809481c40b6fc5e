// The core's paths that read or write many bytes at once, against their plain definitions: the digit
// bytes behind WriteSeventeenDigits, SplitWideHex of sixteen measured bytes, and the line parses of
// the usual pattern shapes. Built twice, with and without SSE2.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "core/number_text.h"

namespace quorvel {
namespace {

std::string SeventeenDigits(std::uint64_t value) {
  char text[18];
  std::snprintf(text, sizeof text, "%017llu", static_cast<unsigned long long>(value));
  return text;
}

std::string Written(std::uint64_t value) {
  char out[17];
  WriteSeventeenDigits(value, out);
  return std::string(out, sizeof out);
}

TEST(WriteSeventeenDigits, EveryFourDigitGroupAndTheEnds) {
  // i x (10^12 + 10^8 + 10^4 + 1) puts i in all four 4-digit groups of the last sixteen digits, so
  // every group value passes through every lane of the split.
  for (std::uint64_t i = 0; i < 10000; ++i) {
    const std::uint64_t value = 10'000'000'000'000'000 + i * 1'000'100'010'001;
    ASSERT_EQ(Written(value), SeventeenDigits(value)) << value;
  }
  for (const std::uint64_t value : {10'000'000'000'000'000ull, 99'999'999'999'999'999ull, 12'345'678'901'234'567ull,
                                    10'000'000'100'000'000ull, 19'999'999'900'000'000ull, 90'000'000'099'999'999ull}) {
    EXPECT_EQ(Written(value), SeventeenDigits(value)) << value;
  }
  std::mt19937_64 random(17);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t value = 10'000'000'000'000'000 + random() % 90'000'000'000'000'000;
    ASSERT_EQ(Written(value), SeventeenDigits(value)) << value;
  }
}

// SplitWideHex of sixteen measured bytes is, by its definition, the parses of its two halves.
DoubleBits Halves(std::string_view text) { return {ParseHex32(text.substr(0, 8)), ParseHex32(text.substr(8, 8))}; }

// Every byte value in every place of a pattern, in both cases of letters: one byte outside the hex
// digits (0x80 and up included) must send the text down the parses' own way.
const std::string kSixteenDigitPatterns[] = {"0123456789ABCDEF", "fedcba9876543210", "7FF8000000000000"};
const std::string kEightDigitPatterns[] = {"01234567", "89ABCDEF", "89abcdef", "fF0aA9Bb"};

TEST(SplitWideHex, SixteenBytesAgainstTheirHalves) {
  for (const std::string& pattern : kSixteenDigitPatterns) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = pattern + "\n";
        text[at] = static_cast<char>(byte);
        const auto bits = SplitWideHex(text, 16);
        ASSERT_TRUE(bits.has_value());
        ASSERT_EQ(*bits, Halves(text)) << "byte " << byte << " at " << at << " of " << pattern;
      }
    }
  }
  // A measured length of sixteen over a shorter text is cut by the text's own bytes.
  EXPECT_EQ(SplitWideHex(std::string_view("0123456789ABCDEF").substr(0, 15), 16), (DoubleBits{0x01234567, 0x89ABCDE}));
}

// The line parses take a line of the usual shape, digits and a line feed, as the text parses read it,
// and give nothing for any other line: a byte that is no hex digit, in any place, or another length.
TEST(ParseHex32Line, UsualShapeAsParseHex32ReadsIt) {
  for (const std::string& pattern : kEightDigitPatterns) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string line = pattern + "\n";
        line[at] = static_cast<char>(byte);
        const bool usual = byte < 0x80 && std::isxdigit(byte);
        const std::optional<Word> word = ParseHex32Line(line);
        ASSERT_EQ(word.has_value(), usual) << "byte " << byte << " at " << at << " of " << pattern;
        if (usual) {
          ASSERT_EQ(*word, ParseHex32(line)) << line;
        }
      }
    }
  }
  EXPECT_EQ(ParseHex32Line("C39D1463\n"), 0xC39D1463u);
  EXPECT_EQ(ParseHex32Line("c39d1463\n"), 0xC39D1463u);
  const std::string others[] = {"C39D1463",
                                "C39D1463\r",
                                "C39D1463 \n",
                                "C39D1463\r\n",
                                "C39D146\n",
                                "C39D14630\n",
                                "0xC39D1463\n",
                                " C39D1463\n",
                                "+C39D1463\n",
                                "0x1F\n",
                                "",
                                "\n",
                                std::string("C39D1463\0", 9)};
  for (const std::string& line : others) EXPECT_FALSE(ParseHex32Line(line).has_value()) << '"' << line << '"';
}

TEST(SplitWideHexLine, UsualShapeAsSplitWideHexCutsIt) {
  for (const std::string& pattern : kSixteenDigitPatterns) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string line = pattern + "\n";
        line[at] = static_cast<char>(byte);
        const bool usual = byte < 0x80 && std::isxdigit(byte);
        const std::optional<std::uint64_t> bits = SplitWideHexLine(line);
        ASSERT_EQ(bits.has_value(), usual) << "byte " << byte << " at " << at << " of " << pattern;
        if (usual) {
          ASSERT_EQ(DoubleBits::FromPattern(*bits), SplitWideHex(line, 16)) << line;
        }
      }
    }
  }
  EXPECT_EQ(SplitWideHexLine("C073A28C5436B8FA\n"), 0xC073A28C5436B8FAu);
  const std::string others[] = {"C073A28C5436B8FA",
                                "C073A28C5436B8FA\r\n",
                                "C073A28C5436B8F\n",
                                "C073A28C5436B8FA0\n",
                                "0x73A28C5436B8FA\n",
                                "C39D1463\n",
                                "",
                                "\n",
                                std::string("C073A28C5436B8FA\0", 17)};
  for (const std::string& line : others) EXPECT_FALSE(SplitWideHexLine(line).has_value()) << '"' << line << '"';
}

}  // namespace
}  // namespace quorvel
