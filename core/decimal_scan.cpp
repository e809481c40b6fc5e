#include "core/decimal_scan.h"

#include <algorithm>

#include "bytes/byte_classes.h"
#include "bytes/powers_of_ten.h"
#include "bytes/word_scans.h"

namespace quorvel::detail {
namespace {

using u64 = std::uint64_t;
using bytes::AllDigits;
using bytes::EightDigitsValue;
using bytes::IsDigit;
using bytes::kExponentLimit;
using bytes::LoadEight;
using bytes::SkipWhiteSpace;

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

// The same for a run that a line feed ends at the latest, with eight bytes readable from each of its
// bytes: no byte is checked against the end.
[[gnu::always_inline]] inline Accumulated AccumulateLineDigits(const char* p, u64 w) noexcept {
  for (u64 chunk; AllDigits(chunk = LoadEight(p)); p += 8) w = w * 100000000 + EightDigitsValue(chunk);
  for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) w = w * 10 + digit;
  return {p, w};
}

// The same for the integer digits, mostly few: the first four one by one, before any word is tested.
[[gnu::always_inline]] inline Accumulated AccumulateLineIntegerDigits(const char* p, u64 w) noexcept {
  for (int i = 0; i < 4; ++i, ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit >= 10) return {p, w};
    w = w * 10 + digit;
  }
  return AccumulateLineDigits(p, w);
}

// ReadExponent for a mantissa that ends at p, before the line feed that ends the text.
std::int64_t ReadLineExponent(const char* p) noexcept {
  const unsigned lower = static_cast<unsigned char>(*p) | 0x20u;
  if (lower != 'd' && lower != 'e') return 0;
  bool negative = false;
  if (*++p == '+' || *p == '-') negative = *p++ == '-';
  // Sixteen digits stay below the limit: only the digits after them are held at it.
  std::int64_t exponent = 0;
  int digits = 0;
  for (; digits < 16 && IsDigit(*p); ++digits, ++p) exponent = exponent * 10 + (*p - '0');
  if (digits == 16) {
    for (; IsDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), kExponentLimit);
  }
  return negative ? -exponent : exponent;
}

}  // namespace

ScannedLine ScanDecimalLine(std::string_view line) noexcept {
  ScannedLine scanned;
  const char* p = line.data();
  if (static_cast<unsigned char>(*p) < '.') {
    // White space runs to the end (the line feed is white space) only on a line without a number.
    const char* const end = line.data() + line.size();
    p = SkipWhiteSpace(p, end);
    if (p == end) return scanned;
    if (*p == '+' || *p == '-') scanned.negative = *p++ == '-';
  }
  const char* const integer_begin = p;
  Accumulated accumulated = AccumulateLineIntegerDigits(p, 0);
  const char* const integer_end = accumulated.end;
  const char* fraction_begin = integer_end;
  if (*integer_end == '.') {
    fraction_begin = integer_end + 1;
    accumulated = AccumulateLineDigits(fraction_begin, accumulated.w);
  }
  const std::int64_t fraction_digits = accumulated.end - fraction_begin;
  scanned.digit_count = (integer_end - integer_begin) + fraction_digits;
  if (scanned.digit_count == 0) return scanned;
  scanned.w = accumulated.w;
  scanned.q = ReadLineExponent(accumulated.end) - fraction_digits;
  if (scanned.digit_count > kMaxExactDigits) {
    const DecimalDigits digits{integer_begin, integer_end, fraction_begin, accumulated.end, 0};
    scanned.long_mantissa = digits.CountFrom(digits.FirstSignificant()) > kMaxExactDigits;
  }
  return scanned;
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
