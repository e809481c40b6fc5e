#include "core/decimal_scan.h"

#include <algorithm>

#include "core/byte_scans.h"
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

}  // namespace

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
