#include "core/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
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

// A flag (0x80) in each byte of x that lies in [low, high], for low, high < 0x80. Each byte's sums
// stay below 0x100, so no carry crosses into the next byte.
constexpr std::uint64_t BytesWithin(std::uint64_t x, unsigned low, unsigned high) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
  const std::uint64_t seven_bits = x & ~kHighBits;
  const std::uint64_t at_least_low = seven_bits + kOnes * (0x80 - low);
  const std::uint64_t above_high = seven_bits + kOnes * (0x7F - high);
  return at_least_low & ~above_high & ~x & kHighBits;
}

// The value of eight hex digit bytes (first byte at the lowest address, this target being
// little-endian), or nothing when any byte is not a hex digit.
constexpr std::optional<Word> EightHexDigits(std::uint64_t chunk) noexcept {
  const std::uint64_t digits = BytesWithin(chunk, '0', '9');
  const std::uint64_t letters = BytesWithin(chunk | 0x2020202020202020, 'a', 'f');  // either case
  if ((digits | letters) != 0x8080808080808080) return std::nullopt;
  // Nibble values, the first digit's in the highest byte after the swap, then packed pairwise.
  std::uint64_t x = __builtin_bswap64((chunk & 0x0F0F0F0F0F0F0F0F) + (letters >> 7) * 9);
  x = (x | x >> 4) & 0x00FF00FF00FF00FF;
  x = (x | x >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<Word>(x | x >> 16);
}
static_assert(EightHexDigits(0x3336343144393343) == 0xC39D1463);  // "C39D1463"
static_assert(EightHexDigits(0x6665646362613938) == 0x89ABCDEF);  // "89abcdef"
static_assert(!EightHexDigits(0x4736343144393343) && !EightHexDigits(0x4036343144393343) &&  // "C39D146G", "...@"
              !EightHexDigits(0x0A36343144393343) && !EightHexDigits(0x1336343144393343) &&  // "...\n", "...\x13"
              !EightHexDigits(0xB336343144393343));                                         // "...\xB3"

const char* SkipWhiteSpace(const char* p, const char* end) noexcept {
  while (p != end && IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads digits of `base` with the saturating rule shared by ParseHex32 and ParseDec32. Once the value
// passes FFFFFFFF it stays there whatever digits follow, so the reading stops.
// The digits of `base` from p on, added to `value`, saturating as ParseWord does.
template <unsigned kBase>
std::uint64_t ReadMoreDigits(const char* p, const char* end, std::uint64_t value) noexcept {
  for (; p != end; ++p) {
    const int digit = kBase == 16 ? HexDigitValue(*p) : (IsDigit(*p) ? *p - '0' : -1);
    if (digit < 0) break;
    value = value * kBase + static_cast<unsigned>(digit);
    if (value > std::numeric_limits<Word>::max()) return std::numeric_limits<Word>::max();
  }
  return value;
}

template <unsigned kBase>
Word ParseWord(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  if (kBase == 16 && text.size() >= 8) {
    // The usual pattern: eight hex digits from the first byte on, so no blank, sign or prefix before.
    std::uint64_t chunk;
    std::memcpy(&chunk, text.data(), sizeof chunk);
    if (const auto eight = EightHexDigits(chunk)) {
      return static_cast<Word>(text.size() == 8 ? *eight : ReadMoreDigits<kBase>(text.data() + 8, end, *eight));
    }
  }
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (kBase == 16 && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;  // a hex digit must follow the prefix, or there is no number; either way the loop reads it
  }
  std::uint64_t value = 0;
  if (kBase == 16 && end - p >= 8) {
    // Eight hex digits, the usual pattern, read at once.
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if (const auto eight = EightHexDigits(chunk)) {
      value = *eight;
      p += 8;
    }
  }
  const auto word = static_cast<Word>(ReadMoreDigits<kBase>(p, end, value));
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

// Eight bytes, the first at the lowest address, as they stand in memory on this little-endian target.
static_assert(std::endian::native == std::endian::little);
u64 LoadEight(const char* p) noexcept {
  u64 chunk;
  std::memcpy(&chunk, p, sizeof chunk);
  return chunk;
}

// Whether all eight bytes are '0'..'9': each byte's high nibble is 3, and adding 6 keeps it 3.
constexpr bool AllDigits(u64 chunk) noexcept {
  return ((chunk & 0xF0F0F0F0F0F0F0F0) | (((chunk + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}

// The value of eight digit bytes, first digit first: pairs of digits first (byte i becomes
// 10 d(i) + d(i+1), kept in the even bytes), then two multiplications that each place two pairs.
constexpr u64 EightDigitsValue(u64 chunk) noexcept {
  chunk -= 0x3030303030303030;
  chunk = chunk * 10 + (chunk >> 8);
  constexpr u64 kPairsMask = 0x000000FF000000FF;
  return ((chunk & kPairsMask) * (100 + (u64{1000000} << 32)) +
          ((chunk >> 16) & kPairsMask) * (1 + (u64{10000} << 32))) >> 32;
}
static_assert(EightDigitsValue(0x3837363534333231) == 12345678);  // "12345678"
static_assert(AllDigits(0x3039383736353433) && !AllDigits(0x302E383736353433) && !AllDigits(0x3A39383736353433));

// Reads the digits from p on into w (w = 10 w + digit, wrapping past 2^64; the caller counts digits),
// eight at a time while it can. Returns the first byte after them.
struct Accumulated {
  const char* end;
  u64 w;
};
[[gnu::always_inline]] inline Accumulated AccumulateDigits(const char* p, const char* end, u64 w) noexcept {
  for (u64 chunk; end - p >= 8 && AllDigits(chunk = LoadEight(p)); p += 8) w = w * 100000000 + EightDigitsValue(chunk);
  for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) w = w * 10 + digit;
  return {p, w};
}

// Integers up to 2^53 and the powers 10^0 .. 10^22 are doubles exactly. Arithmetic on doubles rounds
// once, to nearest, with no wider intermediate format on this target.
static_assert(FLT_EVAL_METHOD == 0);
constexpr u64 kMaxExactInteger = u64{1} << 53;
constexpr int kMaxExactDoublePower = 22;
constexpr double kExactDoublePowers[kMaxExactDoublePower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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

  // kept = E >> r; the rounding bit r - 1; whether the bits below it are all 0 (below_zero) and
  // whether those from 64 up are all 1 (below_ones). Normal results have r - 128 = 10 or 11.
  u64 kept;
  bool rounding_bit_set, below_zero, below_ones;
  if (!subnormal) {
    const u64 top_word = static_cast<u64>(high >> 64);
    const u64 middle_word = static_cast<u64>(high);
    const int shift = r - 128;
    const u64 below_mask = (u64{1} << (shift - 1)) - 1;
    kept = top_word >> shift;
    rounding_bit_set = (top_word >> (shift - 1) & 1) != 0;
    below_zero = (top_word & below_mask) == 0 && middle_word == 0 && low == 0;
    below_ones = (top_word & below_mask) == below_mask && middle_word == ~u64{0};
  } else {
    const int round_bit = r - 1;  // 137..191, in `high`
    const u128 below_mask = (u128{1} << (round_bit - 64)) - 1;
    kept = r == 192 ? 0 : static_cast<u64>(high >> (r - 64));
    rounding_bit_set = (high >> (round_bit - 64) & 1) != 0;
    below_zero = (high & below_mask) == 0 && low == 0;
    below_ones = (high & below_mask) == below_mask;
  }
  bool round_up;
  if (rounding_bit_set) {
    // At or above the tie: above it unless every lower bit is 0 and the power exact.
    round_up = !exact || !below_zero || (kept & 1) != 0;
  } else {
    if (!exact && below_ones) return {0, false};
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
  // The product decides every value of 10^309 and up (infinity, for both ends of a truncated
  // mantissa's interval) and every value below 10^-324 (zero: below 2^-1076, its lowest kept bit lies
  // past the product), so only values near the doubles' range come here.
  assert(significant > 0 && decimal_exponent <= 310 && decimal_exponent >= -324);

  char text[kMaxSignificantDigits + 1 + 1 + 20];  // digits, the sticky digit, 'e', any exponent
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

namespace {

double SignedZero(bool negative) noexcept { return negative ? -0.0 : 0.0; }

// The exponent after a mantissa that ends at p, saturated at kExponentLimit, or 0 when p holds none.
std::int64_t ReadExponent(const char* p, const char* end) noexcept {
  if (p == end || !(*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) return 0;
  bool negative = false;
  if (++p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int64_t exponent = 0;
  for (; p != end && IsDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), kExponentLimit);
  return negative ? -exponent : exponent;  // no digit after the letter: 0, the letter is not read
}

// Steps 2 to 4 for a mantissa of more than 19 digits. The value lies in [w, w + 1) x 10^q for the
// first 19 significant digits w, strictly inside when a non-zero digit after them was dropped; the
// product decides when both ends round alike.
[[gnu::noinline]] TracedDecimal ParseLongMantissa(const DecimalDigits& digits, bool negative) noexcept {
  const char* const first = digits.FirstSignificant();
  const std::int64_t significant = digits.CountFrom(first);
  u64 w = 0;
  const char* d = first;
  for (int taken = 0; taken < kMaxExactDigits && taken < significant; ++taken, d = digits.Next(d)) {
    w = w * 10 + static_cast<u64>(*d - '0');
  }
  if (w == 0) return {SignedZero(negative), DecimalPath::kFast};
  const bool truncated = significant > kMaxExactDigits && digits.AnyNonZeroFrom(d);
  const std::int64_t q = digits.exponent - (digits.fraction_end - digits.fraction_begin) +
                         std::max<std::int64_t>(significant - kMaxExactDigits, 0);
  if (q > kMaxDecimalExponent) return {negative ? -kInfinity : kInfinity, DecimalPath::kRange};
  if (q < detail::kMinPowerOfTen) return {SignedZero(negative), DecimalPath::kRange};
  const NearestBits lower = NearestDouble(w, static_cast<int>(q));
  if (lower.decided) {
    if (!truncated) return {Signed(lower.bits, negative), DecimalPath::kFast};
    const NearestBits upper = NearestDouble(w + 1, static_cast<int>(q));
    if (upper.decided && upper.bits == lower.bits) return {Signed(lower.bits, negative), DecimalPath::kFast};
  }
  return {Signed(ExactBits(digits), negative), DecimalPath::kExact};
}

}  // namespace

TracedDecimal ParseDecimalTraced(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Step 1, one pass over the number: the mantissa's digits accumulate into w (exact while there are
  // at most 19 of them), then the exponent.
  const char* const integer_begin = p;
  Accumulated digits = AccumulateDigits(p, end, 0);
  const char* const integer_end = digits.end;
  const char* fraction_begin = integer_end;
  if (integer_end != end && *integer_end == '.') {
    fraction_begin = integer_end + 1;
    digits = AccumulateDigits(fraction_begin, end, digits.w);
  }
  const char* const fraction_end = digits.end;
  const std::int64_t fraction_count = fraction_end - fraction_begin;
  const std::int64_t digit_count = (integer_end - integer_begin) + fraction_count;
  if (digit_count == 0) return {0.0, DecimalPath::kNoNumber};  // +0, even after '-'
  const std::int64_t exponent = ReadExponent(fraction_end, end);
  if (digit_count > kMaxExactDigits) {
    // Leading zeros add nothing to w: only more than 19 digits from the first non-zero one on need
    // the long way (0.0088824461809869637 has 17).
    const DecimalDigits mantissa{integer_begin, integer_end, fraction_begin, fraction_end, exponent};
    if (mantissa.CountFrom(mantissa.FirstSignificant()) > kMaxExactDigits) return ParseLongMantissa(mantissa, negative);
  }

  // Step 2: the value is w x 10^q exactly.
  const u64 w = digits.w;
  if (w == 0) return {SignedZero(negative), DecimalPath::kFast};
  const std::int64_t q = exponent - fraction_count;
  if (q > kMaxDecimalExponent) return {negative ? -kInfinity : kInfinity, DecimalPath::kRange};
  if (q < detail::kMinPowerOfTen) return {SignedZero(negative), DecimalPath::kRange};

  // Step 3: w and 10^|q| both exact doubles: one IEEE multiplication or division rounds w x 10^q
  // correctly, ties to even. Otherwise the 128-bit product decides, unless the value stands too
  // close to a tie.
  if (w <= kMaxExactInteger && q >= -kMaxExactDoublePower && q <= kMaxExactDoublePower) {
    const double exact = static_cast<double>(w);
    const double value = q < 0 ? exact / kExactDoublePowers[-q] : exact * kExactDoublePowers[q];
    return {negative ? -value : value, DecimalPath::kFast};
  }
  const NearestBits nearest = NearestDouble(w, static_cast<int>(q));
  if (nearest.decided) return {Signed(nearest.bits, negative), DecimalPath::kFast};

  // Step 4: the exact conversion.
  return {Signed(ExactBits({integer_begin, integer_end, fraction_begin, fraction_end, exponent}), negative),
          DecimalPath::kExact};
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
// Fixed-point texts with at most this many digits are laid out from whole blocks of this size.
constexpr int kShortDigits = 32;
static_assert(1 + 1 + 3 * kShortDigits <= static_cast<int>(kMaxNumberText));

// x / 10^j for x < 2^58 and 1 <= j <= 17 as a multiplication: with l = ceil(log2 10^j) and
// m = ceil(2^(58+l) / 10^j), m 10^j - 2^(58+l) < 10^j <= 2^l, and then floor(x m / 2^(58+l)) is
// floor(x / 10^j) for every x below 2^58 (Granlund and Montgomery, theorem 4.2).
struct Reciprocal {
  u64 multiplier;
  int shift;
};
constexpr int kDividendBits = 58;
constexpr std::array<Reciprocal, kSignificantDigits + 1> kReciprocals = [] {
  std::array<Reciprocal, kSignificantDigits + 1> table{};
  for (int j = 1; j <= kSignificantDigits; ++j) {
    const u64 divisor = kPowersOfTen[j];
    const int l = static_cast<int>(std::bit_width(divisor - 1));
    const u128 scale = u128{1} << (kDividendBits + l);
    table[static_cast<std::size_t>(j)] = {static_cast<u64>((scale + divisor - 1) / divisor), kDividendBits + l};
  }
  return table;
}();
u64 DivideByPowerOfTen(u64 x, int j) noexcept {
  assert(x < u64{1} << kDividendBits && j >= 1 && j <= kSignificantDigits);
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(j)];
  return static_cast<u64>((u128{x} * r.multiplier) >> r.shift);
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

  // The 17 digits as an integer, rounded once more at decimals + k places; u, the rounded digit text,
  // is its 17 digits followed by '0's.
  const Decimal17 d = Decimal17Of(value);
  int k = d.exponent;
  const int places = decimals + k;
  char u[2 * kShortDigits];
  std::memset(u, '0', sizeof u);
  int u_length = 0;  // when places < 0, u is empty
  if (places >= 0) {
    const RoundedSignificand r = RoundSignificand(d.significand, places);
    if (r.carried) ++k;
    u_length = places + (r.carried ? 1 : 0);
    WriteSeventeenDigits(r.significand, u);
  }
  if (std::max(k, 0) + decimals > kShortDigits) {
    return LayOutFixed(out, d.negative, k, decimals, u_length, [&](char* to, int from, int count) {
      return WriteDigitRange(to, u, from, count);
    });
  }

  // Short texts, the everyday ones: blocks of kShortDigits bytes are copied whole and the counts say
  // where the text goes on. What lands past its end stays within the kMaxNumberText bytes of `out`.
  if (d.negative) *out++ = '-';
  if (k <= 0) {
    *out++ = '0';
    if (decimals == 0) return out;
    *out++ = '.';
    std::memset(out, '0', kShortDigits);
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

namespace {

// The hex digits of `value`, most significant first, into `digits` bytes at `out` (8 or 16).
// SSE2, which every x86-64 processor has, spreads the sixteen nibbles over sixteen bytes at once;
// elsewhere the nibbles are spread within one 64-bit word, eight at a time.
template <int kDigits>
char* FormatHexTo(char* out, std::uint64_t value, bool upper_case) noexcept {
  static_assert(kDigits == 8 || kDigits == 16);
  const char letter_step = upper_case ? 'A' - '0' - 10 : 'a' - '0' - 10;
#if defined(__SSE2__)
  // Big-endian bytes, each split into its high and low nibble, interleaved: the digits in order.
  const std::uint64_t ordered = __builtin_bswap64(kDigits == 16 ? value : value << 32);
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(ordered));
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  const __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi64(bytes, 4), low_nibbles),
                                            _mm_and_si128(bytes, low_nibbles));
  const __m128i letters = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
  const __m128i text = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                                    _mm_and_si128(letters, _mm_set1_epi8(letter_step)));
  if constexpr (kDigits == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), text);
  }
#else
  for (int half = kDigits / 8 - 1; half >= 0; --half) {
    // The eight nibbles of a word spread over eight bytes, lowest in the lowest, then reversed so
    // that the highest comes first (this target is little-endian).
    std::uint64_t x = static_cast<std::uint32_t>(value >> (32 * half));
    x = (x | x << 16) & 0x0000FFFF0000FFFF;
    x = (x | x << 8) & 0x00FF00FF00FF00FF;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0F;
    x = __builtin_bswap64(x);
    // '0' + n, and for n >= 10 the step from ':' to 'A' or 'a'; n + 6 >= 16 marks those.
    const std::uint64_t letters = ((x + 0x0606060606060606) >> 4) & 0x0101010101010101;
    x += 0x3030303030303030 + letters * static_cast<std::uint64_t>(letter_step);
    std::memcpy(out + (kDigits / 8 - 1 - half) * 8, &x, 8);
  }
#endif
  return out + kDigits;
}

}  // namespace

char* FormatHex8To(char* out, Word word, bool upper_case) noexcept { return FormatHexTo<8>(out, word, upper_case); }

char* FormatHex16To(char* out, std::uint64_t pattern, bool upper_case) noexcept {
  return FormatHexTo<16>(out, pattern, upper_case);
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
