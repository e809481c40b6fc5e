// Names, byte orders, fields and classes, and the neighbours of a pattern.
#include <algorithm>
#include <cassert>
#include <cctype>

#include "formats/exact_arithmetic.h"
#include "formats/ieee_formats.h"

namespace quorvel::formats {
namespace {

using detail::Bit;
using detail::LowMask;
using detail::u128;

constexpr int kMinExponentBits = 2;
constexpr int kMaxExponentBits = 15;
constexpr int kMaxTotalBits = 128;

struct NamedFormat {
  std::string_view name;
  Format format;
};
// The first name of each format is the one it prints as.
constexpr NamedFormat kNamedFormats[] = {
    {"binary16", kBinary16}, {"half", kBinary16},     {"bfloat16", kBfloat16}, {"binary32", kBinary32},
    {"single", kBinary32},   {"binary64", kBinary64}, {"double", kBinary64},   {"x87", kX87},
    {"binary128", kBinary128}, {"quad", kBinary128},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A decimal count without sign or leading zero, at most three digits; -1 otherwise.
int SmallCount(std::string_view digits) {
  if (digits.empty() || digits.size() > 3 || (digits[0] == '0' && digits.size() > 1)) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<Format> FormatNamed(std::string_view name) {
  for (const auto& named : kNamedFormats) {
    if (EqualIgnoringCase(name, named.name)) return named.format;
  }
  if (name.size() < 4 || (name[0] != 'e' && name[0] != 'E')) return std::nullopt;
  const std::size_t m = name.find_first_of("mM");
  if (m == std::string_view::npos) return std::nullopt;
  const int exponent_bits = SmallCount(name.substr(1, m - 1));
  const int fraction_bits = SmallCount(name.substr(m + 1));
  // At least one fraction bit: without it an IEEE-style format has no NaN.
  if (exponent_bits < kMinExponentBits || exponent_bits > kMaxExponentBits || fraction_bits < 1) return std::nullopt;
  const Format format{exponent_bits, fraction_bits};
  if (format.total_bits() % 8 != 0 || format.total_bits() > kMaxTotalBits) return std::nullopt;
  return format;
}

std::string FormatName(const Format& format) {
  for (const auto& named : kNamedFormats) {
    if (named.format == format) return std::string(named.name);
  }
  return "e" + std::to_string(format.exponent_bits) + "m" + std::to_string(format.fraction_bits);
}

std::optional<Format> FormatOfHexDigits(std::size_t digits) {
  switch (digits) {
    case 4: return kBinary16;
    case 8: return kBinary32;
    case 16: return kBinary64;
    case 20: return kX87;
    case 32: return kBinary128;
    default: return std::nullopt;
  }
}

std::optional<ByteOrder> ByteOrderNamed(std::string_view name) {
  constexpr std::string_view kNames[] = {"ABCD", "DCBA", "BADC", "CDAB"};
  for (std::size_t i = 0; i < kByteOrders.size(); ++i) {
    if (EqualIgnoringCase(name, kNames[i])) return kByteOrders[i];
  }
  return std::nullopt;
}

bool IsDefined(ByteOrder order, int bytes) {
  return order == ByteOrder::kABCD || order == ByteOrder::kDCBA || bytes % 2 == 0 || bytes == 1;
}

Pattern Reorder(Pattern pattern, int bytes, ByteOrder order) {
  assert(IsDefined(order, bytes));
  if (bytes < 2) return pattern;
  std::uint8_t in[16], out[16];  // in[0] is byte A, the most significant
  for (int i = 0; i < bytes; ++i) in[i] = static_cast<std::uint8_t>(pattern >> (8 * (bytes - 1 - i)));
  for (int i = 0; i < bytes; ++i) {
    switch (order) {
      case ByteOrder::kABCD: out[i] = in[i]; break;
      case ByteOrder::kDCBA: out[i] = in[bytes - 1 - i]; break;
      case ByteOrder::kBADC: out[i] = in[i ^ 1]; break;
      case ByteOrder::kCDAB: out[i] = in[bytes - 2 - (i & ~1) + (i & 1)]; break;
    }
  }
  Pattern result = 0;
  for (int i = 0; i < bytes; ++i) result = result << 8 | out[i];
  return result;
}

std::string HexText(Pattern pattern, int bytes) { return detail::HexDigits(pattern, 2 * bytes); }

Fields Decode(const Format& format, Pattern pattern) {
  const int trailing = format.precision() - 1;
  const std::uint32_t all_ones = (1u << format.exponent_bits) - 1;
  Fields f;
  f.negative = (pattern >> (format.total_bits() - 1) & 1) != 0;
  f.exponent = static_cast<std::uint32_t>(pattern >> format.fraction_bits) & all_ones;
  f.fraction = pattern & LowMask(format.fraction_bits);
  const u128 below = f.fraction & LowMask(trailing);  // the fraction without an explicit integer bit
  const bool quiet = (below & Bit(trailing - 1)) != 0;
  const bool integer_bit = !format.explicit_integer_bit || (f.fraction >> trailing) != 0;
  if (f.exponent == 0) {
    f.kind = format.explicit_integer_bit && integer_bit ? Class::kPseudoSubnormal
             : below == 0                               ? Class::kZero
                                                        : Class::kSubnormal;
  } else if (!integer_bit) {
    f.kind = Class::kInvalid;  // x87 unnormal, pseudo-infinity or pseudo-NaN
  } else if (f.exponent == all_ones) {
    f.kind = below == 0 ? Class::kInfinity : quiet ? Class::kQuietNaN : Class::kSignallingNaN;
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
    case Class::kPseudoSubnormal: return "pseudo_subnormal";
    case Class::kInvalid: return "invalid";
  }
  return "invalid";
}

namespace {

bool HasNeighbours(Class kind) {
  return kind != Class::kQuietNaN && kind != Class::kSignallingNaN && kind != Class::kInvalid;
}

// One step toward +infinity (up) or -infinity; zero of either sign steps to the smallest subnormal.
std::optional<Pattern> Step(const Format& format, Pattern pattern, bool up) {
  const Fields f = Decode(format, pattern);
  if (!HasNeighbours(f.kind)) return std::nullopt;
  const u128 ordinal = detail::Ordinal(format, f);
  if (ordinal == 0) return detail::PatternAt(format, !up, 1);
  const bool away_from_zero = f.negative != up;
  if (away_from_zero && ordinal == detail::InfinityOrdinal(format)) return std::nullopt;
  return detail::PatternAt(format, f.negative, away_from_zero ? ordinal + 1 : ordinal - 1);
}

}  // namespace

std::optional<Pattern> NextUp(const Format& format, Pattern pattern) { return Step(format, pattern, true); }
std::optional<Pattern> NextDown(const Format& format, Pattern pattern) { return Step(format, pattern, false); }

}  // namespace quorvel::formats
