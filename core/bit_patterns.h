// Bit-pattern conversions: one number as a value, as an IEEE 754 binary32 pattern in one word, and
// as a binary64 pattern in a high and a low word.
//
// The words are defined by bit position, not by memory order: `high` holds bits 63..32 of the binary64
// pattern (sign, exponent, upper 20 fraction bits) and every text puts it first. Nothing here keeps
// state, throws or allocates.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes/word_scans.h"
#include "core/number_types.h"
#include "core/word_parses.h"

namespace quorvel {

// Layout of an IEEE 754 binary format; everything else is derived from these three numbers.
template <typename Bits, int kExponentBits, int kFractionBits>
struct Ieee754Traits {
  using bits_type = Bits;
  static constexpr int exponent_bits = kExponentBits;
  static constexpr int fraction_bits = kFractionBits;
  static constexpr int total_bits = 1 + kExponentBits + kFractionBits;
  static constexpr int exponent_bias = (1 << (kExponentBits - 1)) - 1;
  static constexpr Bits sign_mask = Bits{1} << (total_bits - 1);
  static constexpr Bits fraction_mask = (Bits{1} << kFractionBits) - 1;
  static constexpr Bits exponent_mask = ((Bits{1} << kExponentBits) - 1) << kFractionBits;
  static constexpr Bits quiet_bit = Bits{1} << (kFractionBits - 1);

  static constexpr bool IsNaN(Bits bits) noexcept {
    return (bits & exponent_mask) == exponent_mask && (bits & fraction_mask) != 0;
  }
};
using Binary32 = Ieee754Traits<std::uint32_t, 8, 23>;
using Binary64 = Ieee754Traits<std::uint64_t, 11, 52>;

// The decimal reach of binary64: the limits that the decimal parses and printers work to.
struct Binary64Decimal {
  // Significant digits that tell every double apart; every printed decimal is made from this many.
  static constexpr int significant_digits = 17;
  // 10^max_exponent <= the largest double < 10^(max_exponent + 1): a value w x 10^q with w >= 1 and
  // q above it is beyond every double.
  static constexpr int max_exponent = 308;
  // Digits before the point of the largest double.
  static constexpr int max_integer_digits = max_exponent + 1;
  // 10^min_exponent <= the smallest subnormal (4.9e-324) < 10^(min_exponent + 1).
  static constexpr int min_exponent = -324;
  // Significant digits of the exact decimal expansion of a double, or of a halfway point between two
  // neighbours: never more than this.
  static constexpr int max_exact_digits = 767;
  // Integers up to 2^53 and the powers 10^0 .. 10^22 are doubles exactly.
  static constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << (Binary64::fraction_bits + 1);
  static constexpr int max_exact_power = 22;
};

// A binary32 pattern. Its text is "%08X" of the word.
using SingleBits = Word;

// A binary64 pattern as two words. Its text is "%08X%08X" of high, then low.
struct DoubleBits {
  Word high = 0;
  Word low = 0;

  constexpr std::uint64_t pattern() const noexcept { return std::uint64_t{high} << 32 | low; }
  static constexpr DoubleBits FromPattern(std::uint64_t p) noexcept {
    return {static_cast<Word>(p >> 32), static_cast<Word>(p)};
  }
  friend constexpr bool operator==(const DoubleBits&, const DoubleBits&) = default;
};

// Bit copies: every pattern passes unchanged, NaN payloads and the signalling state included.
constexpr DoubleBits DoubleToBits(double value) noexcept {
  return DoubleBits::FromPattern(std::bit_cast<std::uint64_t>(value));
}
constexpr double BitsToDouble(DoubleBits bits) noexcept { return std::bit_cast<double>(bits.pattern()); }
constexpr SingleBits SingleToBits(float value) noexcept { return std::bit_cast<SingleBits>(value); }
constexpr float BitsToSingle(SingleBits bits) noexcept { return std::bit_cast<float>(bits); }

// Rounds once, directly, to binary32: nearest, ties to even; overflow gives infinity (no saturation),
// zero keeps its sign. A NaN keeps its sign and the top 23 of its 52 fraction bits (the rest dropped,
// not rounded) and becomes quiet, so it never turns into an infinity.
//   3FF0000010000000 -> 3F800000, 47EFFFFFF0000000 -> 7F800000, 7FF0000020000000 -> 7FC00001
float NarrowToSingle(double value) noexcept;

// Exact for every non-NaN. A NaN keeps its sign, its 23 fraction bits become the top 23 of 52 and it
// becomes quiet.   00000001 -> 36A0000000000000, 7F800001 -> 7FF8000020000000
double WidenToDouble(float value) noexcept;

// Cuts a hex text of `length` measured bytes into the words of a double, by byte position before
// anything is parsed. length > 16: nullopt (too long). length <= 8: high 0, low = ParseHex32(text)
// read from its first byte on. 9..16: the last 8 measured bytes give low and the bytes before them
// give high, each parsed as a text of its own. Every byte takes a place, "0x", signs and blanks too.
//   "C073A28C5436B8FA" -> {C073A28C, 5436B8FA}, "123456789" -> {1, 23456789}, "-12345678" -> {0, 12345678}
// `text` may run past `length` (a batch line with its line end); only length <= 8 reads beyond it.
std::optional<DoubleBits> SplitWideHex(std::string_view text, std::size_t length) noexcept;
inline constexpr std::size_t kMaxWideHexLength = 16;

// SplitWideHex of a line as a reader hands it out (beside ParseDecimalLine), when the line has the
// usual shape of a double pattern: sixteen hex digits and a line feed, seventeen bytes in all; the
// two words come as the one pattern (DoubleBits::FromPattern splits it). nullopt for a line of any
// other shape, which SplitWideHex cuts by its measured length. Inline, for the batch routine's loops.
//   "C073A28C5436B8FA\n" -> C073A28C5436B8FA, "C073A28C5436B8F\n" -> nullopt, "0x73A28C5436B8FA\n" -> nullopt
inline std::optional<std::uint64_t> SplitWideHexLine(std::string_view line) noexcept {
  if (line.size() != 2 * kWordHexDigits + 1 || line[2 * kWordHexDigits] != '\n') return std::nullopt;
  return bytes::SixteenHexDigits(line.data());
}

// The word read as two's complement: 80000000 -> -2147483648, FFFFFFFF -> -1.
constexpr std::int32_t WordAsSigned(Word word) noexcept { return static_cast<std::int32_t>(word); }

}  // namespace quorvel
