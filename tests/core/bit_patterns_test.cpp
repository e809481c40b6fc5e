// Narrowing, widening, the split of a wide hex text, and the signed reading of a word.
#include "core/bit_patterns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "tests/support/bit_casts.h"
#include "tests/support/reference_narrowing.h"

namespace quorvel {
namespace {

using test::FromPattern;
using test::Pattern;

TEST(NarrowToSingle, RoundsOnceToNearestEven) {
  const struct {
    std::uint64_t double_pattern;
    SingleBits single;
  } cases[] = {
      {0xC073A28C5436B8FA, 0xC39D1463},  // -314.15926
      {0x0000000000000000, 0x00000000},
      {0x8000000000000000, 0x80000000},
      {0x3FF0000000000000, 0x3F800000},
      {0x3FB999999999999A, 0x3DCCCCCD},  // 0.1
      {0x3FF0000010000000, 0x3F800000},  // 1 + 2^-24: a tie, to even
      {0x3FF0000030000000, 0x3F800002},  // 1 + 3 x 2^-24: a tie, to even
      {0x47EFFFFFF0000000, 0x7F800000},  // halfway to 2^128: infinity, no saturation
      {0x47EFFFFFEFFFFFFF, 0x7F7FFFFF},
      {0x3690000000000000, 0x00000000},  // 2^-150, a tie with zero
      {0x3690000000000001, 0x00000001},
      {0x7FF0000000000000, 0x7F800000},
      {0xFFF0000000000000, 0xFF800000},
      {0x48078287F49C4A1D, 0x7F800000},  // 1e39
      // NaNs keep sign and the top 23 fraction bits, dropped not rounded, and become quiet.
      {0x7FF0000020000000, 0x7FC00001},
      {0xFFF8000000000000, 0xFFC00000},
      {0x7FF0000000000001, 0x7FC00000},  // a payload below the kept bits: still a NaN
      {0x7FFFFFFFFFFFFFFF, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SingleToBits(NarrowToSingle(FromPattern(c.double_pattern))), c.single) << std::hex << c.double_pattern;
  }
}

// Against rounding spelt out on the integer fields, not against the cast the program itself uses.
TEST(NarrowToSingle, AgreesWithRoundingOnTheFieldsForNonNaNs) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 400000; ++i) {
    // Most exponents near the single range, so that most cases round rather than overflow or vanish;
    // every third a tie or a neighbour of one (the 29 bits below the single's last place).
    std::uint64_t p = random();
    if (i % 2) p = (p & 0x800FFFFFFFFFFFFF) | (std::uint64_t{0x340 + random() % 0x100} << 52);
    if (i % 3 == 0) p = (p & ~std::uint64_t{0x1FFFFFFF}) | (0x10000000 + random() % 3 - 1);
    const double v = FromPattern(p);
    if (v != v) continue;
    ASSERT_EQ(SingleToBits(NarrowToSingle(v)), reference::Narrow(p)) << std::hex << p;
  }
}

TEST(WidenToDouble, ExactAndNaNsQuieted) {
  const struct {
    SingleBits single;
    std::uint64_t double_pattern;
  } cases[] = {
      {0x00000001, 0x36A0000000000000}, {0xC39D1463, 0xC073A28C60000000}, {0x80000000, 0x8000000000000000},
      {0x7F800000, 0x7FF0000000000000}, {0x7F800001, 0x7FF8000020000000}, {0x7FC00000, 0x7FF8000000000000},
      {0xFFFFFFFF, 0xFFFFFFFFE0000000}, {0x007FFFFF, 0x380FFFFFC0000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pattern(WidenToDouble(BitsToSingle(c.single))), c.double_pattern) << std::hex << c.single;
  }
}

TEST(BitViews, CopyEveryPatternUnchanged) {
  EXPECT_EQ(DoubleToBits(-314.15926), (DoubleBits{0xC073A28C, 0x5436B8FA}));
  EXPECT_EQ(Pattern(BitsToDouble({0x7FF00000, 0x00000001})), 0x7FF0000000000001u);  // signalling kept
  EXPECT_EQ(SingleToBits(BitsToSingle(0x7F800001)), 0x7F800001u);
}

TEST(SplitWideHex, CutsByBytePositionBeforeParsing) {
  const struct {
    std::string text;
    DoubleBits bits;
  } cases[] = {
      {"C073A28C5436B8FA", {0xC073A28C, 0x5436B8FA}},
      {"c073a28c5436b8fa", {0xC073A28C, 0x5436B8FA}},
      {"C39D1463", {0, 0xC39D1463}},
      {"123456789", {0x00000001, 0x23456789}},
      {"12345678", {0, 0x12345678}},
      {"", {0, 0}},
      {"0x12345678", {0, 0x12345678}},
      {"-1", {0, 0xFFFFFFFF}},
      {"-12345678", {0, 0x12345678}},
      {"1234 5678", {0x00000001, 0x00000234}},
      {"12345678 ", {0x00000001, 0x02345678}},
      {"0000000000000001", {0, 1}},
      {"xyz", {0, 0}},
  };
  for (const auto& c : cases) {
    const auto bits = SplitWideHex(c.text, c.text.size());
    ASSERT_TRUE(bits.has_value()) << c.text;
    EXPECT_EQ(*bits, c.bits) << '"' << c.text << '"';
  }
}

TEST(SplitWideHex, MeasuredLengthDecides) {
  // Over 16 bytes is refused whatever the bytes are.
  for (const std::string text : {"00000000000000001", "0x123456789012345", "1234567812345678 ", "                 "}) {
    EXPECT_FALSE(SplitWideHex(text, text.size()).has_value()) << '"' << text << '"';
  }
  // A batch line: measured up to its CR, yet a short token is parsed from the first byte on.
  const std::string line = "\r1234\n";
  EXPECT_EQ(SplitWideHex(line, 0), (DoubleBits{0, 0x1234}));
  EXPECT_EQ(SplitWideHex("\r123456789\n", 0), (DoubleBits{0, 0xFFFFFFFF}));
  // A long token stops at its measured end: the line end is not part of the low piece.
  EXPECT_EQ(SplitWideHex("C073A28C5436B8FA\r\n", 16), (DoubleBits{0xC073A28C, 0x5436B8FA}));
}

TEST(WordAsSigned, TwosComplement) {
  EXPECT_EQ(WordAsSigned(0x80000000), -2147483647 - 1);
  EXPECT_EQ(WordAsSigned(0xFFFFFFFF), -1);
  EXPECT_EQ(WordAsSigned(0xF2341234), -231468492);
  EXPECT_EQ(WordAsSigned(0x7FFFFFFF), 2147483647);
}

}  // namespace
}  // namespace quorvel
