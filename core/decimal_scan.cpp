#include "core/decimal_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/byte_scans.h"
#include "core/number_text.h"
#include "core/powers_of_ten.h"

namespace quorvel::detail {
namespace {

using u64 = std::uint64_t;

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

// The exponent after a mantissa that ends at p, saturated at kExponentLimit, or 0 when p holds none.
std::int64_t ReadExponent(const char* p, const char* end) noexcept {
  if (p == end) return 0;
  const unsigned lower = static_cast<unsigned char>(*p) | 0x20u;  // e, E, d and D, and no other byte, give 'e' or 'd'
  if (lower != 'd' && lower != 'e') return 0;
  bool negative = false;
  if (++p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int64_t exponent = 0;
  for (; p != end && IsDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), kExponentLimit);
  return negative ? -exponent : exponent;  // no digit after the letter: 0, the letter is not read
}

// The mantissa's digits, the point dropped, as one integer, for at most 19 of them: copied together
// behind a run of '0's, then read as two words of eight that end at the last digit, and a third for
// more than sixteen digits. Reads up to 32 bytes from each part's start.
u64 MantissaValue(const char* integer, unsigned integer_digits, const char* fraction, unsigned fraction_digits) noexcept {
  constexpr unsigned kZeros = 24;
  char digits[kZeros + 2 * 32];
  std::memset(digits, '0', kZeros);
  std::memcpy(digits + kZeros, integer, 32);
  std::memcpy(digits + kZeros + integer_digits, fraction, 32);
  const char* const end = digits + kZeros + integer_digits + fraction_digits;
  const u64 last_sixteen = EightDigitsValue(LoadEight(end - 16)) * 100000000 + EightDigitsValue(LoadEight(end - 8));
  if (integer_digits + fraction_digits <= 16) return last_sixteen;
  return EightDigitsValue(LoadEight(end - 24)) * 10'000'000'000'000'000 + last_sixteen;
}

}  // namespace

static_assert(kScanPadding <= kDecimalPadding);

QuickDecimal ScanPaddedDecimal(std::string_view text) noexcept {
  QuickDecimal quick;
  const char* const begin = text.data();
  const std::size_t size = text.size();
  if (size == 0) return quick;
  const DigitsAndPoints classes = ClassifyThirtyTwo(begin);
  // Bits from the text's end on, and from 32 on, stop every run of digits.
  const u64 within = size >= 32 ? 0xFFFFFFFF : (u64{1} << size) - 1;
  const u64 stops = ~(classes.digits & within);
  const u64 points = classes.points & within;

  unsigned at = 0;
  if (begin[0] == '-' || begin[0] == '+') {
    quick.negative = begin[0] == '-';
    at = 1;
  }
  const unsigned integer_end = at + static_cast<unsigned>(std::countr_zero(stops >> at));
  unsigned fraction_begin = integer_end;
  unsigned fraction_end = integer_end;
  if ((points >> integer_end & 1) != 0) {
    fraction_begin = integer_end + 1;
    fraction_end = fraction_begin + static_cast<unsigned>(std::countr_zero(stops >> fraction_begin));
  }
  const unsigned integer_digits = integer_end - at;
  const unsigned fraction_digits = fraction_end - fraction_begin;
  // No digit, or more than a word holds (and then perhaps more than these 32 bytes): the long way.
  if (integer_digits + fraction_digits == 0 || integer_digits + fraction_digits > kMaxExactDigits) return quick;

  std::int64_t exponent = 0;
  if (fraction_end < size && (static_cast<unsigned char>(begin[fraction_end]) | 0x20u) - 'd' <= 'e' - 'd') {
    unsigned e = fraction_end + 1;
    bool exponent_negative = false;
    if (e < size && (begin[e] == '+' || begin[e] == '-')) exponent_negative = begin[e++] == '-';
    const auto exponent_digits = static_cast<unsigned>(std::countr_zero(stops >> e));
    // Ending at byte 32 it may go on past it; nine digits never reach kExponentLimit.
    if (exponent_digits > 9 || e + exponent_digits >= 32) return quick;
    for (unsigned i = e; i < e + exponent_digits; ++i) exponent = exponent * 10 + (begin[i] - '0');
    if (exponent_negative) exponent = -exponent;
  }

  quick.w = MantissaValue(begin + at, integer_digits, begin + fraction_begin, fraction_digits);
  quick.q = exponent - fraction_digits;
  quick.read = true;
  return quick;
}

ScannedDecimal ScanDecimal(std::string_view text) noexcept {
  ScannedDecimal scanned;
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  // White space and both signs lie below '.', digits above it: most numbers start with neither.
  if (p != end && static_cast<unsigned char>(*p) < '.') {
    p = SkipWhiteSpace(p, end);
    if (p != end && (*p == '+' || *p == '-')) scanned.negative = *p++ == '-';
  }

  DecimalDigits& digits = scanned.digits;
  digits.integer_begin = p;
  Accumulated accumulated = AccumulateDigits(p, end, 0);
  digits.integer_end = accumulated.end;
  digits.fraction_begin = digits.integer_end;
  if (digits.integer_end != end && *digits.integer_end == '.') {
    digits.fraction_begin = digits.integer_end + 1;
    accumulated = AccumulateDigits(digits.fraction_begin, end, accumulated.w);
  }
  digits.fraction_end = accumulated.end;
  scanned.w = accumulated.w;
  scanned.digit_count = (digits.integer_end - digits.integer_begin) + (digits.fraction_end - digits.fraction_begin);
  if (scanned.digit_count != 0) digits.exponent = ReadExponent(digits.fraction_end, end);
  return scanned;
}

}  // namespace quorvel::detail
