// The word-at-a-time scans against their plain definitions: the test of eight decimal digits and their
// value behind the decimal scans, the eight- and sixteen-digit hex reads behind the word parses and
// SplitWideHex, and the reader's line-feed search. Built twice, with and without SSE2.
#include "bytes/word_scans.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace quorvel::bytes {
namespace {

std::uint64_t Word(const std::string& eight) {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, eight.data(), sizeof chunk);
  return chunk;
}

int PlainHexDigit(unsigned byte) {
  if (byte >= '0' && byte <= '9') return static_cast<int>(byte - '0');
  if (byte >= 'a' && byte <= 'f') return static_cast<int>(byte - 'a' + 10);
  if (byte >= 'A' && byte <= 'F') return static_cast<int>(byte - 'A' + 10);
  return -1;
}

// The value of `count` hex digits from p on, or nothing, one byte at a time.
std::optional<std::uint64_t> PlainHexDigits(const char* p, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = PlainHexDigit(static_cast<unsigned char>(p[i]));
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<unsigned>(digit);
  }
  return value;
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
        ASSERT_EQ(AllDigits(chunk), plain(chunk)) << std::hex << chunk;
        const int other = static_cast<int>(random() % 8);
        const std::uint64_t twice = (chunk & ~(std::uint64_t{0xFF} << (8 * other))) | (random() & 0xFF) << (8 * other);
        ASSERT_EQ(AllDigits(twice), plain(twice)) << std::hex << twice;
      }
    }
  }
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t chunk = random();
    ASSERT_EQ(AllDigits(chunk), plain(chunk)) << std::hex << chunk;
  }
}

TEST(EightDigitsValue, RandomDigitsAndTheEnds) {
  for (const std::string text : {"00000000", "99999999", "12345678", "00000001", "10000000", "90000009"}) {
    EXPECT_EQ(EightDigitsValue(Word(text)), std::stoull(text)) << text;
  }
  std::mt19937_64 random(88);
  for (int i = 0; i < 100000; ++i) {
    std::string text(8, '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    ASSERT_EQ(EightDigitsValue(Word(text)), std::stoull(text)) << text;
  }
}

// The hex reads against a byte-by-byte reading: every byte value in every place of a pattern, in both
// cases of letters. One byte outside the hex digits (0x80 and up included) gives nothing.
TEST(EightHexDigits, EveryByteInEveryPlace) {
  for (const std::string pattern : {"01234567", "89ABCDEF", "89abcdef", "fF0aA9Bb"}) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = pattern;
        text[at] = static_cast<char>(byte);
        const std::optional<std::uint64_t> plain = PlainHexDigits(text.data(), 8);
        const std::optional<std::uint32_t> read = EightHexDigits(LoadEight(text.data()));
        ASSERT_EQ(read.has_value(), plain.has_value()) << "byte " << byte << " at " << at << " of " << pattern;
        if (plain) {
          ASSERT_EQ(*read, *plain) << "byte " << byte << " at " << at << " of " << pattern;
        }
      }
    }
  }
}

TEST(SixteenHexDigits, EveryByteInEveryPlace) {
  for (const std::string pattern : {"0123456789ABCDEF", "fedcba9876543210", "7FF8000000000000"}) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = pattern;
        text[at] = static_cast<char>(byte);
        const std::optional<std::uint64_t> plain = PlainHexDigits(text.data(), 16);
        const std::optional<std::uint64_t> read = SixteenHexDigits(text.data());
        ASSERT_EQ(read, plain) << "byte " << byte << " at " << at << " of " << pattern;
      }
    }
  }
  EXPECT_EQ(SixteenHexDigits("C073A28C5436B8FA"), 0xC073A28C5436B8FAu);
}

// FirstOfThirtyTwo, the reader's line-feed search, against a byte-by-byte search: the byte at every
// place, alone, after another of its kind, and absent, among bytes of every value.
TEST(FirstOfThirtyTwo, EveryPlaceAgainstAPlainSearch) {
  std::mt19937_64 random(32);
  for (int round = 0; round < 2000; ++round) {
    char bytes[32];
    for (char& b : bytes) {
      do b = static_cast<char>(random());
      while (b == '\n');
    }
    EXPECT_EQ(FirstOfThirtyTwo(bytes, '\n'), 32u);
    for (unsigned at = 0; at < 32; ++at) {
      char with[32];
      std::memcpy(with, bytes, sizeof with);
      with[at] = '\n';
      if (round % 2 == 1) with[(at + 1 + random() % 31) % 32] = '\n';  // another one, before or after
      unsigned plain = 0;
      while (plain < 32 && with[plain] != '\n') ++plain;
      ASSERT_EQ(FirstOfThirtyTwo(with, '\n'), plain) << "at " << at;
    }
  }
}

// ZeroBytes flags the lowest zero byte exactly (the batch routine's token end relies on it).
TEST(ZeroBytes, LowestZeroByteExact) {
  std::mt19937_64 random(0);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t x = random();
    const int zero = static_cast<int>(random() % 9);  // 8: none made zero
    if (zero < 8) x &= ~(std::uint64_t{0xFF} << (8 * zero));
    int plain = 8;
    for (int b = 0; b < 8; ++b) {
      if ((x >> (8 * b) & 0xFF) == 0) {
        plain = b;
        break;
      }
    }
    const std::uint64_t flags = ZeroBytes(x);
    ASSERT_EQ(flags == 0 ? 8 : std::countr_zero(flags) / 8, plain) << std::hex << x;
  }
}

}  // namespace
}  // namespace quorvel::bytes
