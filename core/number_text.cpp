#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "core/powers_of_ten.h"

namespace quorvel {
namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The value of a hex digit, or -1.
constexpr std::array<signed char, 256> kHex = [] {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<signed char>(c);
  for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = static_cast<signed char>(10 + c);
  return t;
}();
constexpr int HexDigitValue(char c) noexcept { return kHex[static_cast<unsigned char>(c)]; }

const char* SkipWhiteSpace(const char* p, const char* end) noexcept {
  while (p != end && IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads digits of `base` with the saturating rule shared by ParseHex32 and ParseDec32. Once the value
// passes FFFFFFFF it stays there whatever digits follow, so the reading stops.
template <unsigned kBase>
Word ParseWord(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (kBase == 16 && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;  // a hex digit must follow the prefix, or there is no number; either way the loop reads it
  }
  std::uint64_t value = 0;
  for (; p != end; ++p) {
    const int digit = kBase == 16 ? HexDigitValue(*p) : (IsDigit(*p) ? *p - '0' : -1);
    if (digit < 0) break;
    value = value * kBase + static_cast<unsigned>(digit);
    if (value > std::numeric_limits<Word>::max()) {
      value = std::numeric_limits<Word>::max();
      break;
    }
  }
  const auto word = static_cast<Word>(value);
  return negative ? 0u - word : word;
}

char* WriteUnsigned(char* out, std::uint32_t value) noexcept {
  return std::to_chars(out, out + 10, value).ptr;
}

// Decimals of a conversion: 6 when no precision is given, at most 512.
Count ClampDecimals(Count decimals) noexcept { return std::min(decimals, kMaxDecimals); }

// ---------------------------------------------------------------------------------------------------
// The decimal parse's parts

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Up to 19 digits always fit in 64 bits.
constexpr int kMaxExactDigits = 19;
// w x 10^q with w >= 1 and q above this is beyond the largest double.
constexpr int kMaxDecimalExponent = 308;
// Exponents saturate here: no text holds 10^17 digits, so a saturated exponent still puts the value
// out of range whatever the mantissa, and every sum below stays far from overflow.
constexpr std::int64_t kExponentLimit = 100'000'000'000'000'000;
// Halfway points between doubles have at most 767 significant digits, so the first 769 digits and
// one more standing for every non-zero digit after them round as all the digits do.
constexpr int kMaxSignificantDigits = 769;

// Where the mantissa's digits stand in the text, and the exponent that follows them. Without a point
// the fraction is empty and begins where the integer digits end.
struct DecimalDigits {
  const char* integer_begin = nullptr;
  const char* integer_end = nullptr;
  const char* fraction_begin = nullptr;
  const char* fraction_end = nullptr;
  std::int64_t exponent = 0;

  // The first non-zero digit, or fraction_end when every digit is zero.
  const char* FirstSignificant() const noexcept {
    const char* d = integer_begin;
    while (d != integer_end && *d == '0') ++d;
    if (d != integer_end) return d;
    for (d = fraction_begin; d != fraction_end && *d == '0';) ++d;
    return d;
  }
  // The digit after d, stepping over the point.
  const char* Next(const char* d) const noexcept {
    ++d;
    return d == integer_end ? fraction_begin : d;
  }
  // The number of digits from d (a digit of the mantissa, or fraction_end) to the mantissa's end.
  std::int64_t CountFrom(const char* d) const noexcept {
    if (d < integer_end) return (integer_end - d) + (fraction_end - fraction_begin);
    return fraction_end - d;
  }
  bool AnyNonZeroFrom(const char* d) const noexcept {
    const auto non_zero = [](const char* from, const char* to) {
      for (; from < to; ++from) if (*from != '0') return true;
      return false;
    };
    if (d < integer_end) return non_zero(d, integer_end) || non_zero(fraction_begin, fraction_end);
    return non_zero(d, fraction_end);
  }
  // E with 10^(E-1) <= value < 10^E, for the first significant digit `first`.
  std::int64_t DecimalExponent(const char* first) const noexcept {
    if (first < integer_end) return exponent + (integer_end - first);
    return exponent - (first - fraction_begin);
  }
};

double Signed(u64 magnitude_bits, bool negative) noexcept {
  return std::bit_cast<double>(negative ? magnitude_bits | Binary64::sign_mask : magnitude_bits);
}

struct NearestBits {
  u64 bits;       // the pattern of the nearest double, when decided
  bool decided;
};

// The pattern of the double nearest to w x 10^q, ties to even, or undecided. Requires w >= 1 and
// kMinPowerOfTen <= q <= kMaxDecimalExponent.
//
// With w shifted up to wn (top bit set) and 10^q = (P + d) 2^b (P the table's 128 bits, 0 <= d < 1),
// the value is (E + err) 2^(b - lz) where E = wn P is computed exactly in 192 bits and
// 0 <= err = wn d < 2^64, with err > 0 exactly when the power is inexact. The result keeps E's bits
// from r up (53 of them, fewer below the normal range); bit r-1 and the bits below it round. Adding
// err can only matter when the rounding bit is 0 and every bit from 64 to r-2 is 1: the value may
// then reach the tie or pass it (exact ties such as 4503599627370497.5 land here, their power 10^-1
// being inexact), and the product cannot decide. When the power is exact, err = 0 and E decides
// every case, exact ties included.
NearestBits NearestDouble(u64 w, int q) noexcept {
  const int lz = std::countl_zero(w);
  const u64 wn = w << lz;
  const detail::Mantissa128& power = detail::PowerOfTenMantissa(q);
  const u128 low_product = u128{wn} * power.low;
  const u128 high = u128{wn} * power.high + static_cast<u64>(low_product >> 64);  // E's bits 64..191
  const u64 low = static_cast<u64>(low_product);                                 // E's bits 0..63
  const bool exact = q >= 0 && q <= detail::kMaxExactPowerOfTen;

  const int top = 190 + static_cast<int>(high >> 127);  // E's leading bit: wn P >= 2^190
  const int binary_exponent = top + detail::PowerOfTenBinaryExponent(q) - lz;
  if (binary_exponent > Binary64::exponent_bias) return {Binary64::exponent_mask, true};  // >= 2^1024
  // r: the lowest kept bit. Below the normal range the last bit kept weighs 2^-1074.
  constexpr int kMinExponent = 1 - Binary64::exponent_bias;
  const bool subnormal = binary_exponent < kMinExponent;
  const int r = subnormal ? top - Binary64::fraction_bits + (kMinExponent - binary_exponent)
                          : top - Binary64::fraction_bits;
  if (r > 192) return {0, true};  // the value is below 2^(r-1) / 2: below half the smallest subnormal

  const int round_bit = r - 1;  // 137..191, in `high`
  const u64 kept = r == 192 ? 0 : static_cast<u64>(high >> (r - 64));
  const bool rounding_bit_set = (high >> (round_bit - 64) & 1) != 0;
  const u128 below_mask = (u128{1} << (round_bit - 64)) - 1;
  const u128 below = high & below_mask;  // bits 64 .. r-2; `low` holds the rest
  bool round_up;
  if (rounding_bit_set) {
    // At or above the tie: above it unless every lower bit is 0 and the power exact.
    round_up = !exact || below != 0 || low != 0 || (kept & 1) != 0;
  } else {
    if (!exact && below == below_mask) return {0, false};
    round_up = false;
  }
  u64 mantissa = kept + (round_up ? 1 : 0);
  if (subnormal) return {mantissa, true};  // 2^52 here is the smallest normal's pattern
  u64 biased = static_cast<u64>(binary_exponent + Binary64::exponent_bias);
  if (mantissa == u64{1} << (Binary64::fraction_bits + 1)) {
    mantissa >>= 1;
    if (++biased == Binary64::exponent_mask >> Binary64::fraction_bits) return {Binary64::exponent_mask, true};
  }
  return {biased << Binary64::fraction_bits | (mantissa & Binary64::fraction_mask), true};
}

// The pattern of the double nearest to the mantissa's digits x 10^exponent, through std::from_chars
// on at most 769 significant digits and a sticky one, with the exponent normalised.
u64 ExactBits(const DecimalDigits& digits) noexcept {
  const char* d = digits.FirstSignificant();
  const std::int64_t significant = digits.CountFrom(d);
  const std::int64_t decimal_exponent = digits.DecimalExponent(d);
  assert(significant > 0);
  // 10^309 and up is beyond every double; below 10^-324 is below half the smallest subnormal.
  if (decimal_exponent > 310) return Binary64::exponent_mask;
  if (decimal_exponent < -324) return 0;

  char text[kMaxSignificantDigits + 1 + 1 + 8];  // digits, the sticky digit, 'e', the exponent
  int n = 0;
  for (; n < kMaxSignificantDigits && n < significant; ++n, d = digits.Next(d)) text[n] = *d;
  if (n < significant && digits.AnyNonZeroFrom(d)) text[n++] = '1';
  text[n] = 'e';
  char* const end = std::to_chars(text + n + 1, text + sizeof text, decimal_exponent - n).ptr;
  double value = 0;
  const std::from_chars_result result = std::from_chars(text, end, value);
  if (result.ec == std::errc::result_out_of_range) return decimal_exponent > 0 ? Binary64::exponent_mask : 0;
  assert(result.ec == std::errc() && result.ptr == end);
  return std::bit_cast<u64>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Parses

TracedDecimal ParseDecimalTraced(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Step 1, one pass over the number: the mantissa's digits accumulate into w (exact while there are
  // at most 19 of them), then the exponent, saturated.
  DecimalDigits digits;
  std::uint64_t w = 0;
  digits.integer_begin = p;
  for (; p != end && IsDigit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
  digits.integer_end = digits.fraction_begin = digits.fraction_end = p;
  if (p != end && *p == '.') {
    digits.fraction_begin = ++p;
    for (; p != end && IsDigit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    digits.fraction_end = p;
  }
  const auto integer_count = static_cast<std::int64_t>(digits.integer_end - digits.integer_begin);
  const auto fraction_count = static_cast<std::int64_t>(digits.fraction_end - digits.fraction_begin);
  if (integer_count + fraction_count == 0) return {0.0, DecimalPath::kNoNumber};  // +0, even after '-'
  if (p != end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != end && (*q == '+' || *q == '-')) exponent_negative = *q++ == '-';
    if (q != end && IsDigit(*q)) {
      std::int64_t exponent = 0;
      for (; q != end && IsDigit(*q); ++q) exponent = std::min(exponent * 10 + (*q - '0'), kExponentLimit);
      digits.exponent = exponent_negative ? -exponent : exponent;
    }
  }
  const auto signed_zero = [negative] { return negative ? -0.0 : 0.0; };

  // Step 2: the value is w x 10^q, or lies strictly between that and (w + 1) x 10^q when non-zero
  // digits past the first 19 significant ones were dropped.
  std::int64_t q = digits.exponent - fraction_count;
  bool truncated = false;
  if (integer_count + fraction_count > kMaxExactDigits) {
    const char* first = digits.FirstSignificant();
    const std::int64_t significant = digits.CountFrom(first);
    if (significant > kMaxExactDigits) {
      w = 0;
      const char* d = first;
      for (int taken = 0; taken < kMaxExactDigits; ++taken, d = digits.Next(d)) {
        w = w * 10 + static_cast<std::uint64_t>(*d - '0');
      }
      truncated = digits.AnyNonZeroFrom(d);
      q += significant - kMaxExactDigits;
    }
  }
  if (w == 0) return {signed_zero(), DecimalPath::kFast};
  if (q > kMaxDecimalExponent) return {negative ? -kInfinity : kInfinity, DecimalPath::kRange};
  if (q < detail::kMinPowerOfTen) return {signed_zero(), DecimalPath::kRange};

  // Step 3: the 128-bit product decides unless the value stands too close to a tie; with dropped
  // digits both ends of the interval must round alike.
  const NearestBits lower = NearestDouble(w, static_cast<int>(q));
  if (lower.decided) {
    if (!truncated) return {Signed(lower.bits, negative), DecimalPath::kFast};
    const NearestBits upper = NearestDouble(w + 1, static_cast<int>(q));
    if (upper.decided && upper.bits == lower.bits) return {Signed(lower.bits, negative), DecimalPath::kFast};
  }

  // Step 4: the exact conversion of all the digits that can matter.
  return {Signed(ExactBits(digits), negative), DecimalPath::kExact};
}

double ParseDecimal(std::string_view text) noexcept { return ParseDecimalTraced(text).value; }

Word ParseHex32(std::string_view text) noexcept { return ParseWord<16>(text); }
Word ParseDec32(std::string_view text) noexcept { return ParseWord<10>(text); }

Count ParseCount(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  Word value = 0;
  for (; p != end && IsDigit(*p); ++p) value = value * 10 + static_cast<Word>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<Count>(value);
}

// ---------------------------------------------------------------------------------------------------
// Rounding and printing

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

constexpr u64 kPowersOfTen[] = {1,
                                10,
                                100,
                                1'000,
                                10'000,
                                100'000,
                                1'000'000,
                                10'000'000,
                                100'000'000,
                                1'000'000'000,
                                10'000'000'000,
                                100'000'000'000,
                                1'000'000'000'000,
                                10'000'000'000'000,
                                100'000'000'000'000,
                                1'000'000'000'000'000,
                                10'000'000'000'000'000,
                                100'000'000'000'000'000};
constexpr int kSignificantDigits = 17;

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
  const u64 kept = (significand + divisor / 2) / divisor;
  if (kept == kPowersOfTen[n]) return {kPowersOfTen[kSignificantDigits - 1], true};
  return {kept * divisor, false};
}

// Writes the characters [from, from + count) of a digit text whose first 17 characters are
// `seventeen` and which goes on with '0'.
char* WriteDigitRange(char* out, const char* seventeen, int from, int count) noexcept {
  const int from_digits = std::clamp(kSignificantDigits - from, 0, count);
  std::memcpy(out, seventeen + from, static_cast<std::size_t>(from_digits));
  std::memset(out + from_digits, '0', static_cast<std::size_t>(count - from_digits));
  return out + count;
}

// The layout of FormatFixed once the digit text u = RoundDigitString(t, decimals + k) is known;
// `u_digit(from, count, out)` writes u's characters [from, from + count) and returns the end.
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
  const u64 bits = std::bit_cast<u64>(value);
  if ((bits & Binary64::exponent_mask) == Binary64::exponent_mask) return FormatFixedFromText(out, value, decimals);
  if ((bits & ~Binary64::sign_mask) == 0) {  // zero and minus zero: "0", then the point and zeros
    *out++ = '0';
    if (decimals > 0) {
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(decimals));
      out += decimals;
    }
    return out;
  }

  // The 17 digits as an integer, rounded once more at decimals + k places: no digit text, no copy.
  const Decimal17 d = Decimal17Of(value);
  int k = d.exponent;
  const int places = decimals + k;
  char seventeen[kSignificantDigits];
  int u_length = 0;
  if (places >= 0) {
    const RoundedSignificand r = RoundSignificand(d.significand, places);
    if (r.carried) ++k;
    u_length = places + (r.carried ? 1 : 0);
    WriteSeventeenDigits(r.significand, seventeen);
  }
  return LayOutFixed(out, d.negative, k, decimals, u_length, [&](char* to, int from, int count) {
    return WriteDigitRange(to, seventeen, from, count);
  });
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

namespace {

// The two hex digits of every byte value, in one letter case.
struct HexPairs {
  char pairs[256][2];
  constexpr explicit HexPairs(const char* digits) : pairs{} {
    for (int b = 0; b < 256; ++b) {
      pairs[b][0] = digits[b >> 4];
      pairs[b][1] = digits[b & 0xF];
    }
  }
};
constexpr HexPairs kUpperHex("0123456789ABCDEF");
constexpr HexPairs kLowerHex("0123456789abcdef");

}  // namespace

char* FormatHex8To(char* out, Word word, bool upper_case) noexcept {
  const HexPairs& hex = upper_case ? kUpperHex : kLowerHex;
  for (int i = 3; i >= 0; --i, word >>= 8) std::memcpy(out + 2 * i, hex.pairs[word & 0xFF], 2);
  return out + 8;
}

// ---------------------------------------------------------------------------------------------------
// The format engine

namespace {

struct Conversion {
  bool left_justify = false;
  bool plus_sign = false;
  bool space_sign = false;
  bool zero_pad = false;
  int width = 0;
  int precision = -1;  // none given
};

// Appends `body` padded to the conversion's width. A zero fill goes after the sign.
void AppendPadded(std::string& out, std::string_view body, const Conversion& c, bool numeric) {
  const std::size_t width = static_cast<std::size_t>(c.width);
  if (body.size() >= width) {
    out += body;
  } else if (c.left_justify) {
    out += body;
    out.append(width - body.size(), ' ');
  } else if (c.zero_pad && numeric) {
    std::size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
    out += body.substr(0, sign);
    out.append(width - body.size(), '0');
    out += body.substr(sign);
  } else {
    out.append(width - body.size(), ' ');
    out += body;
  }
}

int ReadNumber(std::string_view format, std::size_t& i) {
  int value = 0;
  for (; i < format.size() && IsDigit(format[i]); ++i) value = std::min(value * 10 + (format[i] - '0'), 1'000'000);
  return value;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const FormatArg* next = args.begin();
  const FormatArg none{std::string_view()};
  auto take = [&]() -> const FormatArg& { return next != args.end() ? *next++ : none; };

  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Conversion c;
    for (bool flag = true; flag && i < format.size(); ) {
      switch (format[i]) {
        case '-': c.left_justify = true; break;
        case '+': c.plus_sign = true; break;
        case ' ': c.space_sign = true; break;
        case '0': c.zero_pad = true; break;
        case '#': break;
        default: flag = false; continue;
      }
      ++i;
    }
    c.width = ReadNumber(format, i);
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#')) {
        out += format[i++];  // an abandoned conversion: only the flag byte is copied
        continue;
      }
      c.precision = ReadNumber(format, i);
    }
    if (i == format.size()) {
      out += format.substr(start);  // an unfinished conversion at the end is copied as written
      break;
    }

    const char type = format[i++];
    char number[kMaxNumberText + 2];
    char* body = number + 1;  // room for a '+' or ' ' in front
    char* body_end = body;
    switch (type) {
      case 'd': {
        const auto word = take().word();
        const auto value = static_cast<std::int32_t>(word);
        if (value < 0) *body_end++ = '-';
        body_end = WriteUnsigned(body_end, value < 0 ? 0u - word : word);
        break;
      }
      case 'u':
        body_end = WriteUnsigned(body, take().word());
        break;
      case 'x':
      case 'X': {
        body_end = std::to_chars(body, body + 8, take().word(), 16).ptr;
        if (type == 'X') std::transform(body, body_end, body, [](char ch) { return ch >= 'a' ? char(ch - 32) : ch; });
        break;
      }
      case 's':
        AppendPadded(out, take().text(), c, false);
        continue;
      case 'f':
        body_end = FormatFixedTo(body, take().value(), c.precision < 0 ? 6 : c.precision);
        break;
      case 'E':
        body_end = FormatScientificTo(body, take().value(), c.precision < 0 ? 6 : c.precision);
        break;
      default:
        out += format.substr(start, i - start);  // not a conversion of this engine: copied, no value
        continue;
    }
    if ((type == 'd' || type == 'f' || type == 'E') && *body != '-' && (c.plus_sign || c.space_sign)) {
      *--body = c.plus_sign ? '+' : ' ';
    }
    AppendPadded(out, std::string_view(body, static_cast<std::size_t>(body_end - body)), c, true);
  }
  return out;
}

}  // namespace quorvel
