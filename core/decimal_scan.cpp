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
using bytes::LoadEight;

// Reads the digits from p on into w (w = 10 w + digit, wrapping past 2^64; the caller counts digits),
// eight at a time while it can. Returns the first byte after them.
struct Accumulated {
  const char* end;
  u64 w;
};
template <typename End>
[[gnu::always_inline]] inline Accumulated AccumulateDigits(const char* p, const char* end, u64 w) noexcept {
  for (u64 chunk; End::EightFrom(p, end) && AllDigits(chunk = LoadEight(p)); p += 8) {
    w = w * 100000000 + EightDigitsValue(chunk);
  }
  for (unsigned digit; !End::At(p, end) && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
    w = w * 10 + digit;
  }
  return {p, w};
}

// The same for the integer digits, mostly few: the first four one by one, before any word is tested.
template <typename End>
[[gnu::always_inline]] inline Accumulated AccumulateIntegerDigits(const char* p, const char* end, u64 w) noexcept {
  for (int i = 0; i < 4; ++i, ++p) {
    if (End::At(p, end)) return {p, w};
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit >= 10) return {p, w};
    w = w * 10 + digit;
  }
  return AccumulateDigits<End>(p, end, w);
}

// The exponent after a mantissa that ends at p, saturated at the limit, or 0 when p holds none.
template <typename End>
std::int64_t ReadExponent(const char* p, const char* end) noexcept {
  if (End::At(p, end)) return 0;
  const unsigned lower = static_cast<unsigned char>(*p) | 0x20u;  // e, E, d and D, and no other byte, give 'e' or 'd'
  if (lower != 'd' && lower != 'e') return 0;
  bool negative = false;
  if (!End::At(++p, end) && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Sixteen digits stay below the limit: only the digits after them are held at it.
  std::int64_t exponent = 0;
  int digits = 0;
  for (; digits < 16 && !End::At(p, end) && IsDigit(*p); ++digits, ++p) exponent = exponent * 10 + (*p - '0');
  if (digits == 16) {
    for (; !End::At(p, end) && IsDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), bytes::kExponentLimit);
  }
  return negative ? -exponent : exponent;  // no digit after the letter: 0, the letter is not read
}

}  // namespace

template <typename End>
ScannedDecimal ScanDecimal(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  bool negative = false;
  // White space and both signs lie below '.', digits above it: most numbers start with neither. White
  // space runs to the end only in a text without a number (a line's line feed is white space).
  if (!End::At(p, end) && static_cast<unsigned char>(*p) < '.') {
    p = bytes::SkipWhiteSpace(p, end);
    if (p == end) return {};
    if (*p == '+' || *p == '-') negative = *p++ == '-';
  }

  // The parts are held apart and put together at the end, which keeps them in registers.
  const char* const integer_begin = p;
  Accumulated accumulated = AccumulateIntegerDigits<End>(p, end, 0);
  const char* const integer_end = accumulated.end;
  const char* fraction_begin = integer_end;
  if (!End::At(integer_end, end) && *integer_end == '.') {
    fraction_begin = integer_end + 1;
    accumulated = AccumulateDigits<End>(fraction_begin, end, accumulated.w);
  }
  const char* const fraction_end = accumulated.end;
  const std::int64_t digit_count = (integer_end - integer_begin) + (fraction_end - fraction_begin);
  if (digit_count == 0) return {};
  return {{integer_begin, integer_end, fraction_begin, fraction_end, ReadExponent<End>(fraction_end, end)},
          accumulated.w,
          digit_count,
          negative};
}

template ScannedDecimal ScanDecimal<TextEnd>(std::string_view text) noexcept;
template ScannedDecimal ScanDecimal<LineEnd>(std::string_view text) noexcept;

}  // namespace quorvel::detail
