#include "core/exact_decimal.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <system_error>

#include "core/bit_patterns.h"

namespace quorvel::detail {
namespace {

// Halfway points between doubles have at most 767 significant digits, so the first 769 digits and
// one more standing for every non-zero digit after them round as all the digits do.
constexpr int kMaxSignificantDigits = Binary64Decimal::max_exact_digits + 2;

}  // namespace

// Through std::from_chars on at most 769 significant digits and a sticky one, with the exponent
// normalised.
std::uint64_t ExactBits(const DecimalDigits& digits) noexcept {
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
  return std::bit_cast<std::uint64_t>(value);
}

}  // namespace quorvel::detail
