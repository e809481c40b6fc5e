// ParseDecimal and ParseDecimalLine: the decimal scan, then the cheapest step that decides the nearest
// double. Steps:
//   1. the scan (decimal_scan.cpp) reads the mantissa's first digits into w and the exponent;
//   2. the value is w x 10^q exactly when there are at most 19 significant digits;
//   3. one IEEE operation on exact operands, or the 128-bit product (nearest_double.cpp), decides;
//   4. otherwise the exact conversion (exact_decimal.cpp).
#include "core/parse_decimal.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/bit_patterns.h"
#include "core/decimal_scan.h"
#include "core/exact_decimal.h"
#include "core/nearest_double.h"
#include "core/powers_of_ten.h"

namespace quorvel {
namespace {

using u64 = std::uint64_t;
using detail::DecimalDigits;
using detail::kMaxExactDigits;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMaxDecimalExponent = Binary64Decimal::max_exponent;

double SignedZero(bool negative) noexcept { return negative ? -0.0 : 0.0; }

double Signed(u64 magnitude_bits, bool negative) noexcept {
  return std::bit_cast<double>(negative ? magnitude_bits | Binary64::sign_mask : magnitude_bits);
}

// Steps 2 to 4 for a mantissa of more than 19 digits. The value lies in [w, w + 1) x 10^q for the
// first 19 significant digits w, strictly inside when a non-zero digit after them was dropped; the
// product decides when both ends round alike.
TracedDecimal ParseLongMantissa(const DecimalDigits& digits, bool negative) noexcept {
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
  const detail::NearestBits lower = detail::NearestDouble(w, static_cast<int>(q));
  if (lower.decided) {
    if (!truncated) return {Signed(lower.bits, negative), DecimalPath::kFast};
    const detail::NearestBits upper = detail::NearestDouble(w + 1, static_cast<int>(q));
    if (upper.decided && upper.bits == lower.bits) return {Signed(lower.bits, negative), DecimalPath::kFast};
  }
  return {Signed(detail::ExactBits(digits), negative), DecimalPath::kExact};
}

// The long way, out of line: the text is scanned once more for where its digits stand, so that the
// short way keeps what it needs of the scan in registers.
[[gnu::noinline]] TracedDecimal ParseLongMantissa(std::string_view text) noexcept {
  const detail::ScannedDecimal scanned = detail::ScanDecimal<detail::TextEnd>(text);
  return ParseLongMantissa(scanned.digits, scanned.negative);
}
[[gnu::noinline]] TracedDecimal ParseExactly(std::string_view text) noexcept {
  const detail::ScannedDecimal scanned = detail::ScanDecimal<detail::TextEnd>(text);
  return {Signed(detail::ExactBits(scanned.digits), scanned.negative), DecimalPath::kExact};
}

// Steps 2 to 4 for a mantissa of at most 19 significant digits, w, and the value w x 10^q.
[[gnu::always_inline]] inline TracedDecimal ParseShortMantissa(u64 w, std::int64_t q, bool negative,
                                                               std::string_view text) noexcept {
  // Step 2: the value is w x 10^q exactly. Step 3: w and 10^|q| both exact doubles: one IEEE
  // multiplication or division rounds w x 10^q correctly, ties to even (no wider intermediate format
  // on this target); a zero w gives a zero of the sign. This, the most common case, comes first.
  static_assert(FLT_EVAL_METHOD == 0);
  constexpr int kMaxExactPower = Binary64Decimal::max_exact_power;
  if (w <= Binary64Decimal::max_exact_integer && q >= -kMaxExactPower && q <= kMaxExactPower) {
    const double exact = static_cast<double>(w);
    const auto power = static_cast<std::size_t>(q < 0 ? -q : q);
    const double value = q < 0 ? exact / detail::kExactDoublePowers[power] : exact * detail::kExactDoublePowers[power];
    return {negative ? -value : value, DecimalPath::kFast};
  }
  if (w == 0) return {SignedZero(negative), DecimalPath::kFast};
  if (q > kMaxDecimalExponent) return {negative ? -kInfinity : kInfinity, DecimalPath::kRange};
  if (q < detail::kMinPowerOfTen) return {SignedZero(negative), DecimalPath::kRange};

  // Otherwise the 128-bit product decides, unless the value stands too close to a tie.
  const detail::NearestBits nearest = detail::NearestDouble(w, static_cast<int>(q));
  if (nearest.decided) return {Signed(nearest.bits, negative), DecimalPath::kFast};

  // Step 4: the exact conversion.
  return ParseExactly(text);
}

// Steps 1 to 4 for a text whose end `End` finds (decimal_scan.h).
template <typename End>
[[gnu::always_inline]] inline TracedDecimal ParseTraced(std::string_view text) noexcept {
  // Step 1, one pass over the number.
  const detail::ScannedDecimal scanned = detail::ScanDecimal<End>(text);
  const DecimalDigits& digits = scanned.digits;
  if (scanned.digit_count == 0) return {0.0, DecimalPath::kNoNumber};  // +0, even after '-'
  // Leading zeros add nothing to w: only more than 19 digits from the first non-zero one on need the
  // long way (0.0088824461809869637 has 17).
  if (scanned.digit_count > kMaxExactDigits && digits.CountFrom(digits.FirstSignificant()) > kMaxExactDigits) {
    return ParseLongMantissa(text);
  }
  const std::int64_t q = digits.exponent - (digits.fraction_end - digits.fraction_begin);
  return ParseShortMantissa(scanned.w, q, scanned.negative, text);
}

}  // namespace

TracedDecimal ParseDecimalTraced(std::string_view text) noexcept { return ParseTraced<detail::TextEnd>(text); }

TracedDecimal ParseDecimalLineTraced(std::string_view line) noexcept { return ParseTraced<detail::LineEnd>(line); }

double ParseDecimal(std::string_view text) noexcept { return ParseDecimalTraced(text).value; }

double ParseDecimalLine(std::string_view line) noexcept { return ParseDecimalLineTraced(line).value; }

}  // namespace quorvel
