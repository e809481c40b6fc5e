// The fixed-point and scientific printers (%1.Nf and %.NE with the program's own forms), and the
// rounding of digit texts they share with the digit generator.
#include "core/fixed_scientific.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bytes/digit_writers.h"
#include "bytes/powers_of_ten.h"
#include "core/bit_patterns.h"
#include "core/digit_string.h"

namespace quorvel {

static_assert(kMaxFixedText == 1 + Binary64Decimal::max_integer_digits + 1 + kMaxDecimals);

RoundedDigits RoundDigitString(std::string_view t, Count n, char* out) noexcept {
  if (n < 0) return {0, false};
  const auto places = static_cast<std::size_t>(n);
  const std::size_t from_t = std::min(places, t.size());
  std::memcpy(out, t.data(), from_t);
  std::memset(out + from_t, '0', places - from_t);
  if (places >= t.size() || static_cast<unsigned char>(t[places]) < '5') return {places, false};

  std::size_t i = places;
  while (i > 0 && out[i - 1] == '9') out[--i] = '0';
  if (i > 0) {
    ++out[i - 1];
    return {places, false};
  }
  std::memmove(out + 1, out, places);
  out[0] = '1';
  return {places + 1, true};
}

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
using bytes::kPowersOfTen;
using bytes::WriteUnsigned;

constexpr int kSignificantDigits = Binary64Decimal::significant_digits;

// Decimals of a conversion: at most 512.
Count ClampDecimals(Count decimals) noexcept { return std::min(decimals, kMaxDecimals); }

// Fixed-point texts with at most this many digits are laid out from whole blocks of this size.
constexpr int kShortDigits = 32;
static_assert(1 + 1 + 3 * kShortDigits <= static_cast<int>(kMaxNumberText));

// x / 10^j for x < 2^58 and 1 <= j <= 17 as a multiplication: with l = ceil(log2 10^j),
// s = 63 + l and m = ceil(2^s / 10^j), m 10^j - 2^s < 10^j <= 2^l <= 2^(s-58), and then
// floor(x m / 2^s) is floor(x / 10^j) for every x below 2^58 (Granlund and Montgomery, theorem 4.2).
// m stays below 2^64 since 10^j > 2^(l-1); s >= 67, so the quotient is the product's high word
// shifted by s - 64, a plain 64-bit shift.
struct Reciprocal {
  u64 multiplier;
  int high_shift;  // s - 64
};
constexpr int kDividendBits = 58;
constexpr std::array<Reciprocal, kSignificantDigits + 1> kReciprocals = [] {
  std::array<Reciprocal, kSignificantDigits + 1> table{};
  for (int j = 1; j <= kSignificantDigits; ++j) {
    const u64 divisor = kPowersOfTen[j];
    const int l = static_cast<int>(std::bit_width(divisor - 1));
    const int s = 63 + l;
    const u128 scale = u128{1} << s;
    const u128 multiplier = (scale + divisor - 1) / divisor;
    // The conditions above, for every entry; a failed one stops the compilation (a throw is not a
    // constant expression).
    if (multiplier >> 64 != 0 || multiplier * divisor - scale > u128{1} << (s - kDividendBits) || s < 64) {
      throw "fixed_scientific: a reciprocal misses its bound";
    }
    table[static_cast<std::size_t>(j)] = {static_cast<u64>(multiplier), s - 64};
  }
  return table;
}();
u64 DivideByPowerOfTen(u64 x, int j) noexcept {
  assert(x < u64{1} << kDividendBits && j >= 1 && j <= kSignificantDigits);
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(j)];
  return static_cast<u64>((u128{x} * r.multiplier) >> 64) >> r.high_shift;
}
static_assert(kPowersOfTen[kSignificantDigits] * 3 / 2 < u64{1} << kDividendBits);  // the largest dividend

// RoundDigitString(t, n) for the digit text t of a finite non-zero value, on its integer form: the
// 17 digits of `significand` hold the first 17 characters of the result, '0' stands after them.
struct RoundedSignificand {
  u64 significand;  // 10^16 <= significand < 10^17; when n < 17, digits from the n-th on are 0
  bool carried;     // a '1' was put in front: the result is "1" and n zeros
};
RoundedSignificand RoundSignificand(u64 significand, int n) noexcept {
  assert(n >= 0);
  if (n >= kSignificantDigits) return {significand, false};  // nothing of t follows: no rounding
  // Half away from zero on the next digit alone: it is 5 or more exactly when the remainder is at
  // least half the divisor, so adding that half rounds.
  const u64 divisor = kPowersOfTen[kSignificantDigits - n];
  const u64 kept = DivideByPowerOfTen(significand + divisor / 2, kSignificantDigits - n);
  if (kept == kPowersOfTen[n]) return {kPowersOfTen[kSignificantDigits - 1], true};
  return {kept * divisor, false};
}

// Writes the characters [from, from + count) of a digit text whose first 17 characters are
// `seventeen` and which goes on with '0'.
char* WriteDigitRange(char* out, const char* seventeen, int from, int count) noexcept {
  const int from_digits = std::clamp(kSignificantDigits - from, 0, count);
  if (from_digits > 0) std::memcpy(out, seventeen + from, static_cast<std::size_t>(from_digits));
  std::memset(out + from_digits, '0', static_cast<std::size_t>(count - from_digits));
  return out + count;
}

// The layout of FormatFixed once the digit text u = RoundDigitString(t, decimals + k) is known;
// `write_digits(to, from, count)` writes u's characters [from, from + count) and returns the end.
template <typename WriteDigits>
char* LayOutFixed(char* out, bool negative, int k, Count decimals, int u_length, WriteDigits write_digits) {
  if (negative) *out++ = '-';
  if (k <= 0) {
    *out++ = '0';
    if (decimals > 0) {
      *out++ = '.';
      const int zeros = std::min(decimals, -k);
      std::memset(out, '0', static_cast<std::size_t>(zeros));
      out = write_digits(out + zeros, 0, u_length);
    }
    return out;
  }
  out = write_digits(out, 0, k);
  if (decimals > 0) {
    *out++ = '.';
    out = write_digits(out, k, decimals);
  }
  return out;
}

// FormatFixedTo for a value whose digit text is not made of digits: infinities and NaNs, rounded on
// their letters.
char* FormatFixedFromText(char* out, double value, Count decimals) noexcept {
  const DigitString ds = DigitStringOf(value);
  int k = ds.exponent;
  char rounded[kMaxFixedText + 2];
  const RoundedDigits r = RoundDigitString(ds.text(), decimals + k, rounded);
  if (r.carried) ++k;
  return LayOutFixed(out, ds.negative, k, decimals, static_cast<int>(r.length), [&](char* to, int from, int count) {
    std::memcpy(to, rounded + from, static_cast<std::size_t>(count));
    return to + count;
  });
}

}  // namespace

char* FormatFixedTo(char* out, double value, Count decimals) noexcept {
  if (decimals < 0) {
    // The format %1.-Nf: the '-' after the point abandons the conversion, the rest is copied.
    *out++ = '-';
    out = WriteUnsigned(out, 0u - static_cast<Word>(decimals));
    *out++ = 'f';
    return out;
  }
  decimals = ClampDecimals(decimals);
  const u64 magnitude = std::bit_cast<u64>(value) & ~Binary64::sign_mask;
  // Zeros, infinities and NaNs, behind one comparison: the magnitude less one wraps for a zero.
  if (magnitude - 1 >= Binary64::exponent_mask - 1) {
    if (magnitude != 0) return FormatFixedFromText(out, value, decimals);
    *out++ = '0';  // zero and minus zero: "0", then the point and zeros
    if (decimals > 0) {
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(decimals));
      out += decimals;
    }
    return out;
  }

  // The 17 digits as an integer, rounded once more at decimals + k places: u, the rounded digit text,
  // is the `places` digits of the quotient (RoundSignificand's, without multiplying back), written as
  // sixteen digits that end at u[places - 1] (the leading zeros land in the room before u). A carry
  // makes it "1" and zeros; from 17 places on, the 17 digits stand as they are, then '0's. Only the
  // u_length bytes of u are text; the blocks copied below take scratch bytes past them, which land
  // past the text's end.
  const Decimal17 d = Decimal17Of(value);
  int k = d.exponent;
  const int places = decimals + k;
  constexpr int kSixteen = 16;
  char area[kSixteen + 2 * kShortDigits];
  char* const u = area + kSixteen;
  int u_length = 0;  // when places < 0, u is empty
  if (places >= kSignificantDigits) {
    // Up to kShortDigits places from here, the rest of them from WriteDigitRange's own '0's.
    std::memset(u + kSignificantDigits, '0', kShortDigits - kSixteen);
    WriteSeventeenDigits(d.significand, u);
    u_length = places;
  } else if (places >= 0) {
    const int dropped = kSignificantDigits - places;
    const u64 kept = DivideByPowerOfTen(d.significand + kPowersOfTen[dropped] / 2, dropped);
    if (kept == kPowersOfTen[places]) {
      u[0] = '1';
      std::memset(u + 1, '0', kSixteen);  // places <= 16 of them
      ++k;
      u_length = places + 1;
    } else {
      bytes::StoreSixteenDigits(u + places - kSixteen, static_cast<std::uint32_t>(kept / 100000000),
                                static_cast<std::uint32_t>(kept % 100000000));
      u_length = places;
    }
  }
  if (std::max(k, 0) + decimals > kShortDigits) {
    return LayOutFixed(out, d.negative, k, decimals, u_length,
                       [&](char* to, int from, int count) { return WriteDigitRange(to, u, from, count); });
  }

  // Short texts, the everyday ones: blocks of kShortDigits bytes are copied whole and the counts say
  // where the text goes on. What lands past its end stays within the kMaxNumberText bytes of `out`.
  // The sign without a branch: on mixed data that branch goes the wrong way every other value.
  *out = '-';
  out += d.negative ? 1 : 0;
  if (k <= 0) {
    *out++ = '0';
    if (decimals == 0) return out;
    // The zeros go down before the point: stored together, the 33 bytes would become a byte-wise copy.
    std::memset(out + 1, '0', kShortDigits);
    *out++ = '.';
    out += std::min(decimals, -k);
    std::memcpy(out, u, kShortDigits);
    return out + u_length;
  }
  std::memcpy(out, u, kShortDigits);
  out += k;
  if (decimals == 0) return out;
  *out++ = '.';
  std::memcpy(out, u + k, kShortDigits);
  return out + decimals;
}

std::string FormatFixed(double value, Count decimals) {
  char text[kMaxNumberText];
  return std::string(text, FormatFixedTo(text, value, decimals));
}

char* FormatScientificTo(char* out, double value, Count decimals) noexcept {
  decimals = std::clamp(decimals, Count{0}, kMaxDecimals);
  const u64 bits = std::bit_cast<u64>(value);
  const bool finite = (bits & Binary64::exponent_mask) != Binary64::exponent_mask;
  const bool zero = (bits & ~Binary64::sign_mask) == 0;

  // u = RoundDigitString(t, decimals + 1); a carry raises k, and u's last place is then dropped.
  char u[kMaxDecimals + 2];
  bool negative = false;
  int k = 0;
  if (zero) {
    std::memset(u, '0', static_cast<std::size_t>(decimals) + 1);
  } else if (finite) {
    const Decimal17 d = Decimal17Of(value);
    const RoundedSignificand r = RoundSignificand(d.significand, decimals + 1);
    char seventeen[kSignificantDigits];
    WriteSeventeenDigits(r.significand, seventeen);
    WriteDigitRange(u, seventeen, 0, decimals + 1);
    negative = d.negative;
    k = d.exponent + (r.carried ? 1 : 0);
  } else {
    const DigitString ds = DigitStringOf(value);
    const RoundedDigits r = RoundDigitString(ds.text(), decimals + 1, u);
    negative = ds.negative;
    k = ds.exponent + (r.carried ? 1 : 0);
  }

  if (negative) *out++ = '-';
  *out++ = u[0];
  if (decimals > 0) {
    *out++ = '.';
    std::memcpy(out, u + 1, static_cast<std::size_t>(decimals));
    out += decimals;
  }
  const int exponent = zero ? 0 : k - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

std::string FormatScientific(double value) {
  char text[kMaxNumberText];
  return std::string(text, FormatScientificTo(text, value));
}

}  // namespace quorvel
