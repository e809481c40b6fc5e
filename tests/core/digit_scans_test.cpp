// The word-at-a-time digit scans against their plain definitions: the sixteen-digit hex read behind
// SplitWideHex, the digit bytes behind WriteSeventeenDigits, the test of eight decimal digits behind
// the decimal scans, and the reader's line-feed search. Built twice, with and without SSE2.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/bit_patterns.h"
#include "core/byte_scans.h"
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

// AllDigits, the test of a word of eight text bytes, against its plain definition: every byte value
// in every place of a word of digits, and words with two bytes changed (a carry or a borrow out of
// one byte must not hide the other).
TEST(AllDigits, EveryByteInEveryPlace) {
  const auto plain = [](std::uint64_t chunk) {
    for (int i = 0; i < 8; ++i) {
      const auto byte = static_cast<unsigned>(chunk >> (8 * i) & 0xFF);
      if (byte < '0' || byte > '9') return false;
    }
    return true;
  };
  std::mt19937_64 random(8);
  for (const std::uint64_t digits : {0x3030303030303030ull, 0x3939393939393939ull, 0x3132333435363738ull}) {
    for (int at = 0; at < 8; ++at) {
      for (std::uint64_t byte = 0; byte < 256; ++byte) {
        const std::uint64_t chunk = (digits & ~(std::uint64_t{0xFF} << (8 * at))) | byte << (8 * at);
        ASSERT_EQ(detail::AllDigits(chunk), plain(chunk)) << std::hex << chunk;
        const int other = static_cast<int>(random() % 8);
        const std::uint64_t twice = (chunk & ~(std::uint64_t{0xFF} << (8 * other))) | (random() & 0xFF) << (8 * other);
        ASSERT_EQ(detail::AllDigits(twice), plain(twice)) << std::hex << twice;
      }
    }
  }
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t chunk = random();
    ASSERT_EQ(detail::AllDigits(chunk), plain(chunk)) << std::hex << chunk;
  }
}

// FirstOfThirtyTwo, the reader's line-feed search, against a byte-by-byte search: the byte at every
// place, alone, after another of its kind, and absent, among bytes of every value.
TEST(FirstOfThirtyTwo, EveryPlaceAgainstAPlainSearch) {
  std::mt19937_64 random(32);
  for (int round = 0; round < 2000; ++round) {
    char bytes[32];
    for (char& b : bytes) {
      do b = static_cast<char>(random()); while (b == '\n');
    }
    EXPECT_EQ(detail::FirstOfThirtyTwo(bytes, '\n'), 32u);
    for (unsigned at = 0; at < 32; ++at) {
      char with[32];
      std::memcpy(with, bytes, sizeof with);
      with[at] = '\n';
      if (round % 2 == 1) with[(at + 1 + random() % 31) % 32] = '\n';  // another one, before or after
      unsigned plain = 0;
      while (plain < 32 && with[plain] != '\n') ++plain;
      ASSERT_EQ(detail::FirstOfThirtyTwo(with, '\n'), plain) << "at " << at;
    }
  }
}

// SplitWideHex of sixteen measured bytes is, by its definition, the parses of its two halves.
DoubleBits Halves(const std::string& text) {
  return {ParseHex32(std::string_view(text).substr(0, 8)), ParseHex32(std::string_view(text).substr(8, 8))};
}

TEST(SplitWideHex, SixteenBytesAgainstTheirHalves) {
  // Every byte value in every place of a sixteen-digit pattern, in both cases of letters: one byte
  // outside the hex digits (0x80 and up included) must send the text down the parses' own way.
  const std::string patterns[] = {"0123456789ABCDEF", "fedcba9876543210", "7FF8000000000000"};
  for (const std::string& pattern : patterns) {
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

}  // namespace
}  // namespace quorvel
