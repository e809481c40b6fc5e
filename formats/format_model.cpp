// Names, byte orders, fields and classes, the order of a format's values, and neighbours.
#include "formats/format_model.h"

#include <algorithm>
#include <cassert>

#include "bytes/byte_classes.h"

namespace quorvel::formats {
namespace {

using bytes::EqualIgnoringCase;

// Formats named eXmY are accepted only with 2 to 19 exponent bits and no more bits in all than a
// Pattern holds.
constexpr int kMinExponentBits = 2;
constexpr int kMaxExponentBits = 19;
constexpr int kMaxTotalBits = Pattern::kBits;

struct NamedFormat {
  std::string_view name;
  Format format;
};
// binaryK for K >= 128: round(4 log2 K) - 13 exponent bits, the rest fraction (IEEE 754 3.6).
constexpr Format kBinary160 = Ieee(16, 143), kBinary192 = Ieee(17, 174), kBinary224 = Ieee(18, 205);
// The first name of each format is the one it prints as.
constexpr NamedFormat kNamedFormats[] = {
    {"binary16", kBinary16},
    {"half", kBinary16},
    {"bfloat16", kBfloat16},
    {"tf32", kTf32},
    {"binary32", kBinary32},
    {"single", kBinary32},
    {"binary64", kBinary64},
    {"double", kBinary64},
    {"x87", kX87},
    {"binary128", kBinary128},
    {"quad", kBinary128},
    {"binary160", kBinary160},
    {"binary192", kBinary192},
    {"binary224", kBinary224},
    {"binary256", kBinary256},
    {"octuple", kBinary256},
    {"e4m3fn", kE4M3Fn},
    {"float8_e4m3fn", kE4M3Fn},
    {"e4m3fnuz", kE4M3Fnuz},
    {"float8_e4m3fnuz", kE4M3Fnuz},
    {"e5m2fnuz", kE5M2Fnuz},
    {"float8_e5m2fnuz", kE5M2Fnuz},
    {"e4m3b11fnuz", kE4M3B11Fnuz},
    {"float8_e4m3b11fnuz", kE4M3B11Fnuz},
    {"e8m0fnu", kE8M0Fnu},
    {"float8_e8m0fnu", kE8M0Fnu},
    {"e3m2fn", kE3M2Fn},
    {"float6_e3m2fn", kE3M2Fn},
    {"e2m3fn", kE2M3Fn},
    {"float6_e2m3fn", kE2M3Fn},
    {"e2m1fn", kE2M1Fn},
    {"float4_e2m1fn", kE2M1Fn},
};
// IEEE-style eXmY under the names ML libraries give them.
constexpr std::string_view kFloat8Prefix = "float8_";
// Only these three are accepted after "float8_"; any other text after that prefix is refused
// rather than read as eXmY.
constexpr std::string_view kFloat8Ieee[] = {"e5m2", "e4m3", "e3m4"};

// A decimal count without sign or leading zero, at most three digits; -1 otherwise.
int SmallCount(std::string_view digits) {
  // "0" gives 0 and "123" gives 123, but "07", "1234", an empty string and any non-digit give -1.
  if (digits.empty() || digits.size() > 3 || (digits[0] == '0' && digits.size() > 1)) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<Format> IeeeNamed(std::string_view name) {
  // The exponent digits lie between the 'e' and the first 'm', so "e11m52" gives 11 and 52. "em3"
  // gives empty digits and is refused, while "e8m0" is accepted with no fraction bits.
  if (name.size() < 4 || (name[0] != 'e' && name[0] != 'E')) return std::nullopt;
  const std::size_t m = name.find_first_of("mM");
  if (m == std::string_view::npos) return std::nullopt;
  const int exponent_bits = SmallCount(name.substr(1, m - 1));
  const int fraction_bits = SmallCount(name.substr(m + 1));
  if (exponent_bits < kMinExponentBits || exponent_bits > kMaxExponentBits || fraction_bits < 0) return std::nullopt;
  const Format format = Ieee(exponent_bits, fraction_bits);
  // A format wider than a Pattern is refused here, after its widths alone have passed.
  if (format.total_bits() > kMaxTotalBits) return std::nullopt;
  return format;
}

}  // namespace

std::optional<Format> FormatNamed(std::string_view name) {
  // The named table is searched first and ignores case, so "E4M3FN" finds its entry. The generic
  // reader would refuse that name, since "3fn" is no count.
  for (const auto& named : kNamedFormats) {
    if (EqualIgnoringCase(name, named.name)) return named.format;
  }
  // The strict size test leaves at least one character after the prefix.
  if (name.size() > kFloat8Prefix.size() && EqualIgnoringCase(name.substr(0, kFloat8Prefix.size()), kFloat8Prefix)) {
    const std::string_view rest = name.substr(kFloat8Prefix.size());
    for (const std::string_view ieee : kFloat8Ieee) {
      if (EqualIgnoringCase(rest, ieee)) return IeeeNamed(ieee);
    }
    return std::nullopt;
  }
  return IeeeNamed(name);
}

std::string FormatName(const Format& format) {
  for (const auto& named : kNamedFormats) {
    // The first equal entry wins, so an alias such as "half" or "single" is never printed. A
    // format that is not in the table prints in eXmY form.
    if (named.format == format) return std::string(named.name);
  }
  return "e" + std::to_string(format.exponent_bits) + "m" + std::to_string(format.fraction_bits);
}

std::optional<Format> FormatOfHexDigits(std::size_t digits) {
  // The hex digit count of a pattern text picks the format. For example, 20 digits are 80 bits, so
  // x87; any other count picks none.
  switch (digits) {
    case 4: return kBinary16;
    case 8: return kBinary32;
    case 16: return kBinary64;
    case 20: return kX87;
    case 32: return kBinary128;
    case 64: return kBinary256;
    default: return std::nullopt;
  }
}

std::optional<ByteOrder> ByteOrderNamed(std::string_view name) {
  for (const ByteOrder order : kByteOrders) {
    if (EqualIgnoringCase(name, ByteOrderName(order))) return order;
  }
  return std::nullopt;
}

std::string_view ByteOrderName(ByteOrder order) {
  switch (order) {
    case ByteOrder::kABCD: return "ABCD";
    case ByteOrder::kDCBA: return "DCBA";
    case ByteOrder::kBADC: return "BADC";
    case ByteOrder::kCDAB: return "CDAB";
  }
  // Reached only for a value outside the four enumerators.
  return "ABCD";
}

bool IsDefined(ByteOrder order, const Format& format) {
  // ABCD is defined for every format. Other orders need whole bytes, and BADC and CDAB also need
  // an even byte count or a single byte: x87's 10 bytes allow all four, but a 3-byte format allows
  // only ABCD and DCBA.
  if (order == ByteOrder::kABCD) return true;
  if (!format.whole_bytes()) return false;
  return order == ByteOrder::kDCBA || format.bytes() % 2 == 0 || format.bytes() == 1;
}

Pattern Reorder(const Pattern& pattern, const Format& format, ByteOrder order) {
  assert(IsDefined(order, format));
  const int bytes = format.bytes();
  // With fewer than two bytes, every order leaves the pattern as it is.
  if (order == ByteOrder::kABCD || bytes < 2) return pattern;
  // Byte i counts from A, the most significant; it sits 8 (bytes - 1 - i) bits up.
  auto source = [&](int i) {
    switch (order) {
      case ByteOrder::kABCD: break;
      // source(i) is the ABCD byte that lands in position i. For 4 bytes under CDAB, i = 0 gives 4
      // - 2 - 0 + 0 = 2 (C), i = 1 gives 3 (D), i = 2 gives 0 (A) and i = 3 gives 1 (B).
      case ByteOrder::kDCBA: return bytes - 1 - i;
      case ByteOrder::kBADC: return i ^ 1;
      case ByteOrder::kCDAB: return bytes - 2 - (i & ~1) + (i & 1);
    }
    return i;
  };
  std::array<std::uint64_t, Pattern::kWords> words{};
  for (int i = 0; i < bytes; ++i) {
    const int from = 8 * (bytes - 1 - source(i)), to = 8 * (bytes - 1 - i);
    // Bit offsets are multiples of 8, so a byte never straddles two 64-bit words.
    const std::uint64_t byte = pattern.Word(from / 64) >> (from % 64) & 0xFF;
    words[static_cast<std::size_t>(to / 64)] |= byte << (to % 64);
  }
  return Pattern::FromWords(words);
}

std::string HexDigits(const Pattern& value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  WriteHexDigits(value, digits, text.data());
  return text;
}

void WriteHexDigits(const Pattern& value, int digits, char* out) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  // Digits are taken from the right, one 4-bit shift each, so out[0] holds the most significant
  // digit.
  if (digits <= 16) {  // one word: the common case, a shift a digit
    std::uint64_t word = value.Low64();
    for (int i = digits; i-- > 0; word >>= 4) out[i] = kHex[word & 0xF];
    return;
  }
  for (int i = 0; i < digits; ++i) {
    const int shift = 4 * (digits - 1 - i);  // the digit's place
    // A digit's place is a multiple of 4, so its bits lie within one word; a place above the
    // Pattern's bits is written as '0'.
    out[i] = shift >= Pattern::kBits ? '0' : kHex[(value.Word(shift / 64) >> (shift % 64)) & 0xF];
  }
}

std::string HexText(const Pattern& pattern, const Format& format) { return HexDigits(pattern, format.hex_digits()); }

Fields Decode(const Format& format, const Pattern& pattern) {
  const int trailing = format.trailing_bits();
  // For example, 8 exponent bits give 255, the value of an all-ones exponent field.
  const std::uint32_t all_ones = (1u << format.exponent_bits) - 1;
  Fields f;
  f.negative = format.sign && pattern.TestBit(format.total_bits() - 1);
  f.exponent = static_cast<std::uint32_t>((pattern >> format.fraction_bits).Low64()) & all_ones;
  f.fraction = pattern & LowMask(format.fraction_bits);
  const Pattern below = f.fraction & LowMask(trailing);  // the fraction without an explicit integer bit
  // A format without an explicit integer bit counts it as always set, so kInvalid can come only
  // from a format that stores it.
  const bool integer_bit = !format.explicit_integer_bit || f.fraction.TestBit(trailing);
  // Formats whose NaN has its own encoding are checked first, and such a NaN returns before any
  // other class is tried. kIeee NaNs are told apart further down, under the all-ones exponent.
  switch (format.nans) {
    case NaNs::kNegativeZero:
      if (f.negative && f.exponent == 0 && f.fraction.IsZero()) f.kind = Class::kNaN;
      break;
    case NaNs::kAllOnes:
      if (f.exponent == all_ones && f.fraction == LowMask(format.fraction_bits)) f.kind = Class::kNaN;
      break;
    case NaNs::kIeee:
    case NaNs::kNone: break;
  }
  if (f.kind == Class::kNaN) return f;
  // With a zero exponent, an x87-style pattern whose integer bit is set is a pseudo-subnormal.
  // Otherwise the trailing bits decide between zero and subnormal.
  if (f.exponent == 0 && format.subnormals) {
    f.kind = format.explicit_integer_bit && integer_bit ? Class::kPseudoSubnormal
             : below.IsZero()                           ? Class::kZero
                                                        : Class::kSubnormal;
  } else if (!integer_bit) {
    f.kind = Class::kInvalid;  // x87 unnormal, pseudo-infinity or pseudo-NaN
  } else if (f.exponent == all_ones && format.infinity) {
    // With an all-ones exponent, the top trailing bit is the quiet bit: binary32 7FC00000 is quiet
    // and 7F800001 signalling. Without infinity, that binade holds normal values.
    f.kind = below.IsZero() ? Class::kInfinity : below.TestBit(trailing - 1) ? Class::kQuietNaN : Class::kSignallingNaN;
  } else {
    f.kind = Class::kNormal;
  }
  return f;
}

std::string_view ClassName(Class kind) {
  switch (kind) {
    case Class::kZero: return "zero";
    case Class::kSubnormal: return "subnormal";
    case Class::kNormal: return "normal";
    case Class::kInfinity: return "infinity";
    case Class::kQuietNaN: return "quiet_nan";
    case Class::kSignallingNaN: return "signalling_nan";
    case Class::kNaN: return "nan";
    case Class::kPseudoSubnormal: return "pseudo_subnormal";
    case Class::kInvalid: return "invalid";
  }
  return "invalid";
}

namespace detail {

// Ordinals count a format's values upward from zero's. With infinity, the first ordinal of the
// all-ones binade is infinity, so the largest finite ordinal is one less: for binary32, 255 << 23
// less 1 is 7F7FFFFF.
Pattern LargestOrdinal(const Format& format) {
  const int trailing = format.trailing_bits();
  const Pattern all_ones_binade = LowMask(format.exponent_bits) << trailing;
  if (format.infinity) return all_ones_binade - 1;
  const Pattern top = all_ones_binade | LowMask(trailing);
  // An all-ones NaN takes the top ordinal, so the largest value is one below it.
  return format.nans == NaNs::kAllOnes ? top - 1 : top;
}

Pattern Ordinal(const Format& format, const Fields& fields) {
  // The exponent field over the trailing significand bits: the pattern less its sign, and for x87
  // less its integer bit. A pseudo-subnormal counts as the normal of its value.
  const int trailing = format.trailing_bits();
  const std::uint32_t exponent = fields.kind == Class::kPseudoSubnormal ? 1 : fields.exponent;
  // The mask drops the sign and any explicit integer bit, so ordinals of one sign grow with the
  // magnitude of the value.
  return Pattern{exponent} << trailing | (fields.fraction & LowMask(trailing));
}

Pattern PatternAt(const Format& format, bool negative, const Pattern& ordinal) {
  const int trailing = format.trailing_bits();
  const Pattern exponent = ordinal >> trailing;
  Pattern fraction = ordinal & LowMask(trailing);
  // The explicit integer bit is set for every nonzero exponent, which undoes the mask in Ordinal
  // for a normal value.
  if (format.explicit_integer_bit && !exponent.IsZero()) fraction = fraction | Bit(trailing);
  // The sign bit is set only where the format has one, so a negative request gives a positive
  // pattern in an unsigned format.
  const Pattern sign = negative && format.sign ? Bit(format.total_bits() - 1) : Pattern{};
  return sign | exponent << format.fraction_bits | fraction;
}

// The value is m x 2^e. For binary32 ordinal 1 << 23 (binade 1), m gains the hidden bit 2^23 and e
// is emin - 23 + 1 - 1 = -149, giving 2^-126.
Dyadic ValueAt(const Format& format, bool negative, const Pattern& ordinal) {
  const int trailing = format.trailing_bits();
  const auto binade = static_cast<int>((ordinal >> trailing).Low64());
  Dyadic d{negative, ordinal & LowMask(trailing), format.emin() - trailing};
  if (binade != 0 || !format.subnormals) {
    d.m = d.m | Bit(trailing);
    // With subnormals, binade 1 has the same scale as binade 0; without them, binade 0 is already
    // normal and each binade adds one to the exponent.
    d.e += format.subnormals ? binade - 1 : binade;
  }
  return d;
}

Pattern NaNPattern(const Format& format, bool negative) {
  assert(format.has_nan());
  const Pattern sign = negative && format.sign ? Bit(format.total_bits() - 1) : Pattern{};
  const Pattern exponent = LowMask(format.exponent_bits) << format.fraction_bits;
  switch (format.nans) {
    // That NaN is the negative-zero pattern alone, so the requested sign plays no part.
    case NaNs::kNegativeZero: return Bit(format.total_bits() - 1);
    case NaNs::kAllOnes: return sign | exponent | LowMask(format.fraction_bits);
    case NaNs::kIeee:
    case NaNs::kNone: break;
  }
  const int trailing = format.trailing_bits();
  // For example, positive binary32 gives 7FC00000; an explicit integer bit is added for x87.
  Pattern fraction = Bit(trailing - 1);  // the quiet bit, no payload
  if (format.explicit_integer_bit) fraction = fraction | Bit(trailing);
  return sign | exponent | fraction;
}

Pattern InfinityPattern(const Format& format, bool negative) {
  assert(format.infinity);
  // Infinity is the ordinal just past the largest finite value.
  return PatternAt(format, negative, LargestOrdinal(format) + 1);
}

}  // namespace detail

namespace {

// One step toward +infinity (up) or -infinity.
std::optional<Pattern> Step(const Format& format, const Pattern& pattern, bool up) {
  const Fields f = Decode(format, pattern);
  // A NaN or an invalid pattern has no neighbours, so both directions give nullopt.
  if (IsNaN(f.kind) || f.kind == Class::kInvalid) return std::nullopt;
  // Zero of either sign steps to the smallest subnormal of the side it goes to.
  if (f.kind == Class::kZero) return detail::PatternAt(format, !up, 1);
  const Pattern ordinal = detail::Ordinal(format, f);
  // Stepping up from a positive value or down from a negative one moves away from zero, so the
  // ordinal grows.
  const bool away_from_zero = f.negative != up;
  if (away_from_zero) {
    // With infinity, the largest finite value steps on to infinity, and infinity itself has no
    // next value.
    const Pattern last = format.infinity ? detail::LargestOrdinal(format) + 1 : detail::LargestOrdinal(format);
    if (ordinal == last) return std::nullopt;
    return detail::PatternAt(format, f.negative, ordinal + 1);
  }
  if (ordinal.IsZero()) return std::nullopt;  // the smallest value of a format without zero
  // When next is zero in a format without -0, the sign is dropped: NextUp of the smallest negative
  // subnormal is +0.
  const Pattern next = ordinal - 1;
  // Without -0 the value after -smallest is +0.
  return detail::PatternAt(format, f.negative && (!next.IsZero() || format.negative_zero()), next);
}

}  // namespace

std::optional<Pattern> NextUp(const Format& format, const Pattern& pattern) { return Step(format, pattern, true); }
std::optional<Pattern> NextDown(const Format& format, const Pattern& pattern) { return Step(format, pattern, false); }

}  // namespace quorvel::formats
