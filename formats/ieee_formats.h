// IEEE 754 binary formats of every width up to 128 bits: their fields, classes, exact and shortest
// decimals, neighbours and byte orders, both ways and exactly. No floating point is used anywhere: the
// arithmetic is on exact big integers, so a 10,000-digit decimal or a binary128 subnormal (about 11,500
// digits) is handled like any other. Nothing here keeps state or throws, except std::bad_alloc.
//
// A pattern is held right-aligned in an unsigned 128-bit integer. Numbers print as [-]D[.DDD]e[-]N
// with every digit and no trailing zeros, or 0, -0, inf, -inf, nan, -nan (the sign bit of the pattern).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formats {

using Pattern = unsigned __int128;

// One sign bit, `exponent_bits` of biased exponent, then `fraction_bits`. Everything else is derived.
// x87 extended keeps its integer bit as the top of its 64 fraction bits; every other format hides it.
struct Format {
  int exponent_bits = 0;
  int fraction_bits = 0;
  bool explicit_integer_bit = false;

  constexpr int total_bits() const { return 1 + exponent_bits + fraction_bits; }
  constexpr int bytes() const { return total_bits() / 8; }
  constexpr int precision() const { return explicit_integer_bit ? fraction_bits : fraction_bits + 1; }  // p
  constexpr int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  constexpr int emin() const { return 1 - bias(); }
  constexpr int emax() const { return bias(); }
  friend constexpr bool operator==(const Format&, const Format&) = default;
};
inline constexpr Format kBinary16{5, 10}, kBfloat16{8, 7}, kBinary32{8, 23}, kBinary64{11, 52},
    kX87{15, 64, true}, kBinary128{15, 112};

// binary16 (half), bfloat16, binary32 (single), binary64 (double), x87, binary128 (quad), or eXmY:
// X of 2-15 exponent bits, Y >= 1 fraction bits, 1+X+Y a multiple of 8 and at most 128, written
// without leading zeros. Any case. Anything else: nullopt.   "e8m23" -> kBinary32, "e4m3" -> {4, 3}
std::optional<Format> FormatNamed(std::string_view name);
// The name a format prints as: its own name where it has one, else eXmY.   {8, 7} -> "bfloat16"
std::string FormatName(const Format& format);
// The format a pattern of `digits` hex digits is read as without a named one: 4 binary16, 8 binary32,
// 16 binary64, 20 x87, 32 binary128; any other count: nullopt.
std::optional<Format> FormatOfHexDigits(std::size_t digits);

// The order of a pattern's bytes in a text, A the most significant: ABCD as written, DCBA all bytes
// reversed, BADC the bytes of each 16-bit word swapped, CDAB the 16-bit words reversed. Each is its own
// inverse. BADC and CDAB are undefined for an odd count of bytes over 1; one byte is its own word.
enum class ByteOrder { kABCD, kDCBA, kBADC, kCDAB };
inline constexpr std::array<ByteOrder, 4> kByteOrders{ByteOrder::kABCD, ByteOrder::kDCBA, ByteOrder::kBADC,
                                                      ByteOrder::kCDAB};
std::optional<ByteOrder> ByteOrderNamed(std::string_view name);  // "ABCD" .. "CDAB", any case
bool IsDefined(ByteOrder order, int bytes);
// Requires IsDefined(order, bytes).   (3DCCCCCD, 4, kCDAB) -> CCCD3DCC, (3DCCCCCD, 4, kDCBA) -> CDCCCC3D
Pattern Reorder(Pattern pattern, int bytes, ByteOrder order);
// Upper-case hex, two digits per byte of `bytes`.   (0x3F80, 2) -> "3F80"
std::string HexText(Pattern pattern, int bytes);

// The fields of a pattern. kPseudoSubnormal and kInvalid are x87 only: exponent 0 with the integer bit
// set (a value, read as the normal of the same value), and unnormals, pseudo-infinities, pseudo-NaNs.
enum class Class { kZero, kSubnormal, kNormal, kInfinity, kQuietNaN, kSignallingNaN, kPseudoSubnormal, kInvalid };
struct Fields {
  bool negative = false;
  std::uint32_t exponent = 0;  // the biased exponent field
  Pattern fraction = 0;        // the fraction field, x87's integer bit included
  Class kind = Class::kZero;
};
Fields Decode(const Format& format, Pattern pattern);
std::string_view ClassName(Class kind);  // "zero", ..., "signalling_nan", "pseudo_subnormal", "invalid"

// A decimal text: optional blanks/tabs around [+-]digits[.digits] or [+-].digits with an optional
// e/E exponent ([+-]digits, of any size), or [+-]inf, [+-]infinity, [+-]nan in any case. Else nullopt.
//   " -0.00120e+3 " -> {number, negative, "12", -3 + 3 = 0}: -1.2e0
struct Decimal {
  enum class Kind { kNumber, kInfinity, kNaN };
  Kind kind = Kind::kNumber;
  bool negative = false;
  std::string digits;          // significant digits, no leading or trailing '0'; empty for zero
  std::int64_t exponent = 0;   // of the first digit (d.ddd x 10^exponent); held within +-10^17
  std::string exponent_text;   // the same exactly, in decimal, however large
};
std::optional<Decimal> ParseDecimal(std::string_view text);

// A pattern text: 0x or 0X, then hex digits and '_' (ignored), exactly two digits per byte of
// `format`, or when `format` is nullopt a count that FormatOfHexDigits knows; the bytes in `order`.
// Requires IsDefined(order, bytes) for a given format. Returns the format and the pattern (as ABCD).
struct PatternText {
  Format format;
  Pattern pattern = 0;
};
std::optional<PatternText> ParsePattern(std::string_view text, std::optional<Format> format, ByteOrder order);

// Decimal to pattern: the exact value rounded to nearest, ties to even, with gradual underflow; from
// half a unit past the largest finite value on, infinity. nan: the sign, quiet bit, no payload.
//   binary32 "0.1" -> {3DCCCCCD, kRounded}, "1e-46" -> {00000000, kUnderflow}, "-1e39" -> {FF800000, kOverflow}
enum class Rounding { kExact, kRounded, kUnderflow, kOverflow };  // underflow: an inexact subnormal or zero
struct Rounded {
  Pattern pattern = 0;
  Rounding rounding = Rounding::kExact;
};
Rounded Round(const Format& format, const Decimal& decimal);

// Values of a pattern. Each returns nullopt ('-') where it has none: every one for kInvalid.
//   binary32 3DCCCCCD: exact 1.00000001490116119384765625e-1, shortest 1e-1, ulp 7.450580596923828125e-9
std::optional<std::string> ExactText(const Format& format, Pattern pattern);
// The fewest significant digits that read back to the same value; among those the closest to the
// exact value, then an even last digit.
std::optional<std::string> ShortestText(const Format& format, Pattern pattern);
// 2^(max(E, emin) - p + 1), E the unbiased exponent of the value; nullopt for infinities and NaNs.
std::optional<std::string> UlpText(const Format& format, Pattern pattern);
// The patterns of the adjacent values: +-0 step to the smallest subnormal of either sign, the next up
// of -smallest is -0; nullopt past infinity and for NaNs.   binary32 3DCCCCCD -> 3DCCCCCE, 80000001 -> 80000000
std::optional<Pattern> NextUp(const Format& format, Pattern pattern);
std::optional<Pattern> NextDown(const Format& format, Pattern pattern);
// The value of `result` (finite) minus `decimal` (a number), exactly; "0" when they are equal.
//   binary32 3DCCCCCD, "0.1" -> 1.490116119384765625e-9
std::string ErrorText(const Format& format, Pattern result, const Decimal& decimal);

// Everything `quorvel-cli explain` prints for one text, in its order; nullopt when the text is neither
// a decimal nor a pattern. `format` nullopt: a pattern's digit count picks it, a decimal is binary64.
// Requires IsDefined(order, bytes) for a given format; a decimal ignores `order`.
inline constexpr std::array<std::string_view, 19> kExplanationNames{
    "format", "input", "pattern", "bytes_ABCD", "bytes_DCBA", "bytes_BADC", "bytes_CDAB",
    "sign", "exponent_field", "fraction_field", "class", "payload", "exact", "shortest",
    "next_down", "next_up", "ulp", "rounding", "error"};
using Explanation = std::array<std::string, 19>;
std::optional<Explanation> Explain(std::string_view text, std::optional<Format> format, ByteOrder order);

}  // namespace quorvel::formats
