// BID and DPD: decode and encode, on the pattern as one 128-bit integer.
#include "formats/decimal_encoding.h"

#include <array>
#include <cassert>

namespace quorvel::formats {
namespace {

using Bits = unsigned __int128;

constexpr std::uint32_t kInfinityTop = 0b11110;  // G's first five bits
constexpr std::uint32_t kNaNTop = 0b11111;
constexpr std::uint32_t kLargeTop = 0b11;  // G's first two bits where the coefficient's top is 8 or 9
constexpr int kDecletBits = 10;
constexpr std::uint32_t kDecletMask = (1u << kDecletBits) - 1;
constexpr int kDeclets = 1 << kDecletBits;
constexpr int kDecletValues = 1000;

// Step 1 of the DPD decoding table of IEEE 754 (3.5.2): b9..b0 the bits; b3 = 0 gives three small
// digits (0-7) in b9b8b7, b6b5b4, b2b1b0. Else b2b1 and, for 11, b6b5 say which digits are large (8 or
// 9, their last bit kept) and where the small ones' bits went. With all three large, b9b8 are unused:
// the 24 redundant declets, which read as their digits.
constexpr int DecodeDecletBits(std::uint32_t b) {
  auto bit = [b](int i) { return static_cast<int>(b >> i & 1u); };
  auto three = [&](int i) { return 4 * bit(i) + 2 * bit(i - 1) + bit(i - 2); };  // b_i b_i-1 b_i-2
  const int high_small = three(9), mid_small = three(6), low_small = three(2);
  const int high_large = 8 + bit(7), mid_large = 8 + bit(4), low_large = 8 + bit(0);
  const int b98 = 4 * bit(9) + 2 * bit(8);  // b9b8 as the top two bits of a small digit
  const int b65 = 4 * bit(6) + 2 * bit(5);
  int high = 0, mid = 0, low = 0;
  if (bit(3) == 0) {
    high = high_small, mid = mid_small, low = low_small;
  } else {
    switch (2 * bit(2) + bit(1)) {
      case 0b00: high = high_small, mid = mid_small, low = low_large; break;
      case 0b01: high = high_small, mid = mid_large, low = b65 + bit(0); break;
      case 0b10: high = high_large, mid = mid_small, low = b98 + bit(0); break;
      default:
        switch (2 * bit(6) + bit(5)) {
          case 0b00: high = high_large, mid = mid_large, low = b98 + bit(0); break;
          case 0b01: high = high_large, mid = b98 + bit(4), low = low_large; break;
          case 0b10: high = high_small, mid = mid_large, low = low_large; break;
          default: high = high_large, mid = mid_large, low = low_large; break;
        }
    }
  }
  return 100 * high + 10 * mid + low;
}

struct DecletTables {
  std::array<std::uint16_t, kDeclets> digits{};
  std::array<std::uint16_t, kDecletValues> declet{};
};

// The canonical declet of a number is the smallest that reads as it: a redundant declet differs from
// the canonical one in b9b8 alone, which the canonical one has 0.
constexpr DecletTables MakeDecletTables() {
  DecletTables tables;
  std::array<bool, kDecletValues> seen{};
  for (std::uint32_t d = 0; d < kDeclets; ++d) {
    const int value = DecodeDecletBits(d);
    tables.digits[d] = static_cast<std::uint16_t>(value);
    if (!seen[static_cast<std::size_t>(value)]) {
      seen[static_cast<std::size_t>(value)] = true;
      tables.declet[static_cast<std::size_t>(value)] = static_cast<std::uint16_t>(d);
    }
  }
  return tables;
}
constexpr DecletTables kDecletTables = MakeDecletTables();

Bits Low128(const Pattern& p) { return Bits{p.Word(1)} << 64 | p.Word(0); }
Pattern FromBits(Bits b) {
  return Pattern::FromWords({static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64), 0, 0});
}
constexpr Bits Mask(int n) { return n >= 128 ? ~Bits{0} : (Bits{1} << n) - 1; }

// The number in the declets of t bits: the first declet the lowest three digits.
Coefficient FromDeclets(Bits t, int bits) {
  Coefficient c = 0;
  for (int at = bits - kDecletBits; at >= 0; at -= kDecletBits) {
    c = c * kDecletValues + kDecletTables.digits[static_cast<std::size_t>(t >> at & kDecletMask)];
  }
  return c;
}
Bits ToDeclets(Coefficient c, int bits) {
  Bits t = 0;
  for (int at = 0; at < bits; at += kDecletBits) {
    t |= Bits{kDecletTables.declet[static_cast<std::size_t>(c % kDecletValues)]} << at;
    c /= kDecletValues;
  }
  return t;
}

}  // namespace

namespace detail {
int DecodeDeclet(std::uint32_t declet) { return kDecletTables.digits[declet & kDecletMask]; }
std::uint32_t EncodeDeclet(int digits) {
  assert(digits >= 0 && digits < kDecletValues);
  return kDecletTables.declet[static_cast<std::size_t>(digits)];
}
}  // namespace detail

DecimalValue Decode(const DecimalFormat& format, const Pattern& pattern) {
  const int k = format.bits, t = format.trailing_bits(), w = format.continuation_bits(), p = format.digits();
  const Bits bits = Low128(pattern) & Mask(k);
  const Bits trailing = bits & Mask(t);
  const auto g = static_cast<std::uint32_t>(bits >> t & Mask(format.combination_bits()));
  DecimalValue v;
  v.negative = (bits >> (k - 1) & 1) != 0;

  // Step 1: infinities and NaNs, by G's first five bits; a NaN's sixth says signalling.
  const std::uint32_t top = g >> w;
  if (top == kInfinityTop) {
    v.kind = DecimalKind::kInfinity;
    return v;
  }
  if (top == kNaNTop) {
    v.kind = (g >> (w - 1) & 1) != 0 ? DecimalKind::kSignallingNaN : DecimalKind::kQuietNaN;
    if (format.encoding == DecimalEncoding::kDpd) {
      v.coefficient = FromDeclets(trailing, t);
    } else if (trailing < PowerOfTen(p - 1)) {
      v.coefficient = trailing;  // else over p - 1 digits: 0
    }
    return v;
  }

  // Step 2: the biased exponent and the coefficient's top bits or leading digit.
  const bool large = g >> (w + 3) == kLargeTop;
  std::uint32_t biased = 0;
  if (format.encoding == DecimalEncoding::kBid) {
    Coefficient c = 0;
    if (large) {
      biased = g >> 1 & static_cast<std::uint32_t>(Mask(w + 2));
      c = Bits{8u + (g & 1u)} << t | trailing;
    } else {
      biased = g >> 3;
      c = Bits{g & 7u} << t | trailing;
    }
    v.coefficient = c < PowerOfTen(p) ? c : 0;  // over 10^p - 1: 0
  } else {
    const std::uint32_t low = g & static_cast<std::uint32_t>(Mask(w));
    std::uint32_t leading = 0;
    if (large) {
      biased = (g >> (w + 1) & 3u) << w | low;
      leading = 8u + (g >> w & 1u);
    } else {
      biased = (g >> (w + 3)) << w | low;
      leading = g >> w & 7u;
    }
    v.coefficient = leading * PowerOfTen(p - 1) + FromDeclets(trailing, t);
  }
  v.exponent = static_cast<int>(biased) - format.bias();
  return v;
}

Pattern Encode(const DecimalFormat& format, const DecimalValue& value) {
  const int k = format.bits, t = format.trailing_bits(), w = format.continuation_bits(), p = format.digits();
  const bool dpd = format.encoding == DecimalEncoding::kDpd;
  std::uint32_t g = 0;
  Bits trailing = 0;
  switch (value.kind) {
    case DecimalKind::kInfinity: g = kInfinityTop << w; break;
    case DecimalKind::kQuietNaN:
    case DecimalKind::kSignallingNaN:
      assert(value.coefficient < PowerOfTen(p - 1));
      g = kNaNTop << w | (value.kind == DecimalKind::kSignallingNaN ? 1u << (w - 1) : 0u);
      trailing = dpd ? ToDeclets(value.coefficient, t) : value.coefficient;
      break;
    case DecimalKind::kFinite: {
      assert(value.coefficient < PowerOfTen(p));
      assert(value.exponent >= format.quantum_min() && value.exponent <= format.quantum_max());
      const auto biased = static_cast<std::uint32_t>(value.exponent + format.bias());
      const Coefficient c = value.coefficient;
      if (!dpd) {
        trailing = c & Mask(t);
        const auto high = static_cast<std::uint32_t>(c >> t);  // 0-7, or 8-9 for the large form
        g = high < 8 ? biased << 3 | high : kLargeTop << (w + 3) | biased << 1 | (high & 1u);
      } else {
        const auto leading = static_cast<std::uint32_t>(c / PowerOfTen(p - 1));
        trailing = ToDeclets(c % PowerOfTen(p - 1), t);
        const std::uint32_t low = biased & static_cast<std::uint32_t>(Mask(w)), high_bits = biased >> w;
        g = leading < 8 ? high_bits << (w + 3) | leading << w | low
                        : kLargeTop << (w + 3) | high_bits << (w + 1) | (leading & 1u) << w | low;
      }
      break;
    }
  }
  const Bits bits = Bits{value.negative ? 1u : 0u} << (k - 1) | Bits{g} << t | trailing;
  return FromBits(bits);
}

Pattern CanonicalPattern(const DecimalFormat& format, const Pattern& pattern) {
  return Encode(format, Decode(format, pattern));
}

bool IsCanonical(const DecimalFormat& format, const Pattern& pattern) {
  return CanonicalPattern(format, pattern) == (pattern & LowMask(format.bits));
}

}  // namespace quorvel::formats
