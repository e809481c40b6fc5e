// Every binary format as data: its fields, bias, how it encodes infinity, NaN, zero and the sign, and
// everything derived from those (precision, range, the order of its values). No code tests a format's
// name: a rule belongs in a field here. Also the names formats go by, the byte orders of a pattern,
// its fields and class, and its neighbours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/pattern.h"

namespace quorvel::formats {

// Where a format keeps its NaNs.
enum class NaNs : std::uint8_t {
  kIeee,          // exponent all ones, fraction not zero; its top bit set: quiet, else signalling
  kAllOnes,       // exponent and fraction all ones, either sign: one NaN, neither quiet nor signalling
  kNegativeZero,  // the sign bit alone, where -0 would be; no -0
  kNone,
};

// [sign] exponent fraction, most significant first. The value of exponent field E and fraction F is
// (1.F) x 2^(E - bias); where `subnormals` is set, E = 0 gives 0.F x 2^(1 - bias) instead (zero and the
// subnormals), else E = 0 is a binade like any other and there is no zero. Without `infinity` the
// all-ones exponent is an ordinary binade, save the NaN pattern. x87 keeps its integer bit as the top of
// its 64 fraction bits; every other format hides it.
struct Format {
  int exponent_bits = 0;
  int fraction_bits = 0;
  int bias = 0;
  bool sign = true;
  bool infinity = true;
  NaNs nans = NaNs::kIeee;
  bool subnormals = true;
  bool explicit_integer_bit = false;

  constexpr int total_bits() const { return (sign ? 1 : 0) + exponent_bits + fraction_bits; }
  constexpr bool whole_bytes() const { return total_bits() % 8 == 0; }
  constexpr int bytes() const { return (total_bits() + 7) / 8; }
  constexpr int hex_digits() const { return (total_bits() + 3) / 4; }
  constexpr int precision() const { return explicit_integer_bit ? fraction_bits : fraction_bits + 1; }  // p
  constexpr int trailing_bits() const { return precision() - 1; }
  // The exponent of the lowest binade: 1 - bias with subnormals, -bias without.
  constexpr int emin() const { return subnormals ? 1 - bias : -bias; }
  constexpr bool has_nan() const { return nans != NaNs::kNone; }
  constexpr bool negative_zero() const { return sign && subnormals && nans != NaNs::kNegativeZero; }
  friend constexpr bool operator==(const Format&, const Format&) = default;
};

// IEEE 754's interchange formats and their kin: sign, X exponent bits, Y fraction bits, bias 2^(X-1) - 1.
constexpr Format Ieee(int exponent_bits, int fraction_bits) {
  return Format{exponent_bits, fraction_bits, (1 << (exponent_bits - 1)) - 1,
                true,          true,          fraction_bits > 0 ? NaNs::kIeee : NaNs::kNone};
}
// The formats of ML hardware without infinity ("fn": finite; "uz": unsigned zero, no -0).
constexpr Format Finite(int exponent_bits, int fraction_bits, int bias, NaNs nans) {
  return Format{exponent_bits, fraction_bits, bias, true, false, nans};
}

inline constexpr Format kBinary16 = Ieee(5, 10), kBfloat16 = Ieee(8, 7), kTf32 = Ieee(8, 10), kBinary32 = Ieee(8, 23),
                        kBinary64 = Ieee(11, 52), kBinary128 = Ieee(15, 112), kBinary256 = Ieee(19, 236);
inline constexpr Format kX87{15, 64, 16383, true, true, NaNs::kIeee, true, true};
inline constexpr Format kE4M3Fn = Finite(4, 3, 7, NaNs::kAllOnes), kE4M3Fnuz = Finite(4, 3, 8, NaNs::kNegativeZero),
                        kE5M2Fnuz = Finite(5, 2, 16, NaNs::kNegativeZero),
                        kE4M3B11Fnuz = Finite(4, 3, 11, NaNs::kNegativeZero), kE3M2Fn = Finite(3, 2, 3, NaNs::kNone),
                        kE2M3Fn = Finite(2, 3, 1, NaNs::kNone), kE2M1Fn = Finite(2, 1, 1, NaNs::kNone);
// 2^-127 .. 2^127 and a NaN: no sign, no fraction, no zero.
inline constexpr Format kE8M0Fnu{8, 0, 127, false, false, NaNs::kAllOnes, false};

// A format by name, in any case: binary16 (half), bfloat16, tf32, binary32 (single), binary64 (double),
// x87, binary128 (quad), binary160, binary192, binary224, binary256 (octuple), the ML formats e4m3fn,
// e4m3fnuz, e5m2fnuz, e4m3b11fnuz, e8m0fnu (also float8_...), e3m2fn, e2m3fn (float6_...), e2m1fn
// (float4_e2m1fn), or an IEEE-style eXmY (also float8_eXmY): X of 2-19, any Y >= 0 with 1+X+Y at most
// 256, both without leading zeros. Else nullopt.   "e8m23" -> kBinary32, "E4M3FN" -> kE4M3Fn
std::optional<Format> FormatNamed(std::string_view name);
// The name a format prints as: its first name where it has one, else eXmY.   Ieee(8, 7) -> "bfloat16"
std::string FormatName(const Format& format);
// The format a pattern of `digits` hex digits is read as without a named one: 4 binary16, 8 binary32,
// 16 binary64, 20 x87, 32 binary128, 64 binary256; any other count: nullopt.
std::optional<Format> FormatOfHexDigits(std::size_t digits);

// The order of a pattern's bytes in a text, A the most significant: ABCD as written, DCBA all bytes
// reversed, BADC the bytes of each 16-bit word swapped, CDAB the 16-bit words reversed. Each is its own
// inverse. Only ABCD is defined for a format that is not a whole number of bytes; BADC and CDAB are
// undefined for an odd count of bytes over 1 (one byte is its own word).
enum class ByteOrder { kABCD, kDCBA, kBADC, kCDAB };
inline constexpr std::array<ByteOrder, 4> kByteOrders{ByteOrder::kABCD, ByteOrder::kDCBA, ByteOrder::kBADC,
                                                      ByteOrder::kCDAB};
std::optional<ByteOrder> ByteOrderNamed(std::string_view name);  // "ABCD" .. "CDAB", any case
std::string_view ByteOrderName(ByteOrder order);
bool IsDefined(ByteOrder order, const Format& format);
// Requires IsDefined(order, format).   binary32 (3DCCCCCD, kCDAB) -> CCCD3DCC, (3DCCCCCD, kDCBA) -> CDCCCC3D
Pattern Reorder(const Pattern& pattern, const Format& format, ByteOrder order);
// Upper-case hex, the format's hex_digits().   binary16 0x3F80 -> "3F80", tf32 0x1EE66 -> "1EE66"
std::string HexText(const Pattern& pattern, const Format& format);

// The fields of a pattern. kNaN: the one kind of NaN of a format without quiet and signalling ones.
// kPseudoSubnormal and kInvalid are x87 only: exponent 0 with the integer bit set (a value, read as the
// normal of the same value), and unnormals, pseudo-infinities, pseudo-NaNs.
enum class Class { kZero, kSubnormal, kNormal, kInfinity, kQuietNaN, kSignallingNaN, kNaN, kPseudoSubnormal, kInvalid };
struct Fields {
  bool negative = false;       // the sign bit
  std::uint32_t exponent = 0;  // the biased exponent field
  Pattern fraction = 0;        // the fraction field, x87's integer bit included
  Class kind = Class::kZero;
};
Fields Decode(const Format& format, const Pattern& pattern);
std::string_view ClassName(Class kind);  // "zero", ..., "signalling_nan", "nan", "pseudo_subnormal", "invalid"
constexpr bool IsNaN(Class kind) {
  return kind == Class::kQuietNaN || kind == Class::kSignallingNaN || kind == Class::kNaN;
}

// The patterns of the adjacent values within the format: +-0 step to the smallest subnormal of either
// sign; the next up of -smallest is -0, or +0 without -0; nullopt past infinity, past the largest
// finite value of a format without infinity, below the smallest of a format without zero, for NaNs.
//   binary32 3DCCCCCD -> 3DCCCCCE, 80000001 -> 80000000; e4m3fnuz 81 -> 00; e4m3fn 7E -> none
std::optional<Pattern> NextUp(const Format& format, const Pattern& pattern);
std::optional<Pattern> NextDown(const Format& format, const Pattern& pattern);

// The order of a format's values. Internal to formats/.
namespace detail {

// A value of a format: m x 2^e with m < 2^p, e the weight of the unit in the last place.
struct Dyadic {
  bool negative = false;
  Pattern m = 0;
  int e = 0;
};

// The place of a value among the non-negative ones: 0 for zero (or the smallest value of a format
// without zero), up to LargestOrdinal; then infinity where there is one. Pseudo-subnormals take the place
// of their value.
Pattern Ordinal(const Format& format, const Fields& fields);
Pattern LargestOrdinal(const Format& format);
// The pattern at `ordinal` (at most LargestOrdinal + 1 where that is infinity) with the sign, which a
// format without one ignores.
Pattern PatternAt(const Format& format, bool negative, const Pattern& ordinal);
Dyadic ValueAt(const Format& format, bool negative, const Pattern& ordinal);  // requires ordinal <= largest
// The NaN a conversion gives; requires format.has_nan().
Pattern NaNPattern(const Format& format, bool negative);
Pattern InfinityPattern(const Format& format, bool negative);  // requires format.infinity

}  // namespace detail
}  // namespace quorvel::formats
