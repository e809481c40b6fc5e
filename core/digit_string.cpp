// The 17 significant digits of a double, rounded half away from zero from its exact value.
//
// Fast path, for |v| = m x 2^e2 with 10^(k-1) <= |v| < 10^k:
//   Step 1. k exactly: a guess from the binary exponent, corrected by one comparison with the smallest
//           double >= 10^k (a table), so X = |v| x 10^(17-k) lies in [10^16, 10^17).
//   Step 2. X as a fixed-point number with 64 bits below the point, from the exact 192-bit product of
//           m with the 128-bit truncated mantissa of 10^(17-k).
//   Step 3. Round half away from zero on the 64 fraction bits F.
//
// Error bound. The mantissa P of 10^p is truncated: 10^p = (P + d) 2^b with 0 <= d < 1. The product
// m P is exact, so the estimate is low by m d 2^(e2+b) < m 2^(e2+b) = m X / (m (P + d)) < X / 2^127
// < 2^57 / 2^127 = 2^-70, and taking F drops less than 2^-64 more. The true fraction therefore lies
// in [F, F + 2^-64 + 2^-70) (F read as a fraction): only F = 1/2 - 2^-64 leaves the rounding in doubt.
// For 0 <= p <= 55, 10^p = 5^p 2^p fits in 128 bits, d = 0 and the product is exact: F decides.
//
// Doubtful band. The exact expansion decides when F lies in [1/2 - 8 x 2^-64, 1/2) and the power is
// inexact: eight times the one doubtful value, a margin against slips in the bound. No double is an
// exact tie there (a tie needs 5^|p| to divide an 18-digit odd number, or p in 0..55), so the band
// only ever holds doubles whose 18th and later digits are 4999... to some 18 places. An exact search
// over every binade (tests/core/find_doubtful_digits.py) finds one such value among all doubles,
// 1.2345501366327440499999999999999999592e-99 (2B659A2783CE70AB), and its negative; the tests keep it.
#include "core/digit_string.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include "bytes/digit_writers.h"
#include "bytes/powers_of_ten.h"
#include "core/bit_patterns.h"
#include "core/fixed_scientific.h"
#include "core/powers_of_ten.h"

namespace quorvel {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kSignificantDigits = Binary64Decimal::significant_digits;
constexpr u64 kLowest17 = bytes::kPowersOfTen[kSignificantDigits - 1];
constexpr u64 kBeyond17 = bytes::kPowersOfTen[kSignificantDigits];

// Fraction values F, in units of 2^-64, where the exact expansion decides.
constexpr u64 kHalf = u64{1} << 63;
constexpr u64 kDoubtfulBand = 8;

DigitString SpecialDigitString(u64 bits) {
  DigitString result;
  result.negative = (bits & Binary64::sign_mask) != 0;
  result.exponent = 1;
  std::string_view text = "1#INF";
  if (Binary64::IsNaN(bits)) {
    // A signalling NaN reads as the quiet NaN with its quiet bit set.
    bits |= Binary64::quiet_bit;
    text = bits == 0xFFF8000000000000u ? "1#IND" : "1#QNAN";
  }
  std::memcpy(result.digits, text.data(), text.size());
  result.length = static_cast<std::uint8_t>(text.size());
  return result;
}

// The doubtful band's way out: the exact expansion's digits as the integer they stand for.
Decimal17 Decimal17FromExact(double value) {
  const DigitString exact = DigitStringOfExact(value);
  u64 significand = 0;
  for (int i = 0; i < kSignificantDigits; ++i) {
    significand = significand * 10 + (i < exact.length ? static_cast<u64>(exact.digits[i] - '0') : 0);
  }
  return {significand, exact.exponent, exact.negative, true};
}

}  // namespace

void WriteSeventeenDigits(std::uint64_t value, char* out) noexcept {
  const std::uint64_t high = value / 100000000;  // 9 digits
  out[0] = static_cast<char>('0' + high / 100000000);
  bytes::StoreSixteenDigits(out + 1, static_cast<std::uint32_t>(high % 100000000),
                            static_cast<std::uint32_t>(value % 100000000));
}

Decimal17 Decimal17Of(double value) noexcept {
  const u64 bits = std::bit_cast<u64>(value);
  const u64 magnitude = bits & ~Binary64::sign_mask;
  const u64 biased = magnitude >> Binary64::fraction_bits;
  const u64 fraction = bits & Binary64::fraction_mask;
  assert(magnitude != 0 && magnitude < Binary64::exponent_mask);

  // |value| = m x 2^e2 with m an integer of 53 bits: a subnormal's is shifted up to that.
  u64 m = fraction | (u64{1} << Binary64::fraction_bits);
  int e2 = static_cast<int>(biased) - Binary64::exponent_bias - Binary64::fraction_bits;
  if (biased == 0) {
    const int shift = std::countl_zero(fraction) - (64 - Binary64::fraction_bits - 1);
    m = fraction << shift;
    e2 = 1 - Binary64::exponent_bias - Binary64::fraction_bits - shift;
  }

  // Step 1: 10^(k-1) <= 2^top_bit <= |value| < 2^(top_bit+1) <= 10^(k+1) for the guess, so k is the
  // guess or one more, and the pattern comparison tells which.
  const int top_bit = e2 + Binary64::fraction_bits;
  int k = detail::FloorLog10OfPowerOfTwo(top_bit) + 1;
  if (magnitude >= detail::DecimalThreshold(k)) ++k;

  // Step 2: X = |value| x 10^p from m x (high 2^64 + low), 192 bits, with `point` bits below its
  // binary point. X < 2^57 and the product is at least 2^52 x 2^127, so point lies in 123..128; m
  // shifted up by 128 - point (below 2^58) puts the point between the product's top two words, and
  // they are X's integer part and its 64 fraction bits as they stand.
  const int p = kSignificantDigits - k;
  const detail::Mantissa128& power = detail::PowerOfTenMantissa(p);
  const int point = -(e2 + detail::PowerOfTenBinaryExponent(p));
  assert(point >= 123 && point <= 128);
  const u64 shifted = m << (128 - point);
  const u128 low_product = u128{shifted} * power.low;
  const u128 high_product = u128{shifted} * power.high;
  // The middle word's sum, and its carry into the top word, word by word: a 128-bit sum with a
  // 64-bit word goes through memory.
  const auto carried = static_cast<u64>(low_product >> 64);
  const u64 below_point = static_cast<u64>(high_product) + carried;
  const u64 integer = static_cast<u64>(high_product >> 64) + (below_point < carried ? 1 : 0);

  // Step 3: round half away from zero on the fraction. The estimate is never above X, and below it by
  // less than 2^-70: at worst it stands at 10^16 - 1 with a fraction close to one, for |value| = 10^(k-1).
  assert(integer >= kLowest17 - 1 && integer < kBeyond17);
  const bool power_exact = p >= 0 && p <= detail::kMaxExactPowerOfTen;
  // below_point in [kHalf - kDoubtfulBand, kHalf), as one unsigned comparison.
  if (below_point - (kHalf - kDoubtfulBand) < kDoubtfulBand && !power_exact) return Decimal17FromExact(value);

  u64 significand = integer + (below_point >= kHalf ? 1 : 0);
  if (significand == kBeyond17) {
    significand = kLowest17;
    ++k;
  }
  return {significand, k, (bits & Binary64::sign_mask) != 0, false};
}

DigitString DigitStringOf(double value) noexcept {
  const u64 bits = std::bit_cast<u64>(value);
  if ((bits & Binary64::exponent_mask) == Binary64::exponent_mask) return SpecialDigitString(bits);
  DigitString result;
  if ((bits & ~Binary64::sign_mask) == 0) {
    result.digits[0] = '0';
    result.length = 1;
    return result;
  }
  const Decimal17 d = Decimal17Of(value);
  result.negative = d.negative;
  result.exponent = static_cast<std::int16_t>(d.exponent);
  WriteSeventeenDigits(d.significand, result.digits);
  int length = kSignificantDigits;
  while (result.digits[length - 1] == '0') --length;  // the first digit is never '0'
  result.length = static_cast<std::uint8_t>(length);
  return result;
}

DigitString DigitStringOfExact(double value) noexcept {
  assert(value != 0 && (std::bit_cast<u64>(value) & Binary64::exponent_mask) != Binary64::exponent_mask);
  constexpr int kAllDigits = Binary64Decimal::max_exact_digits;
  char text[kAllDigits + 16];
  auto written = std::to_chars(text, text + sizeof text, value < 0 ? -value : value, std::chars_format::scientific,
                               kAllDigits - 1);
  // text: d.ddd...e[+-]xx
  char digits[kAllDigits];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, kAllDigits - 1);
  int decimal_exponent = 0;
  const char* exponent_text = text + 2 + (kAllDigits - 1) + 1;
  std::from_chars(exponent_text + (*exponent_text == '+'), written.ptr, decimal_exponent);

  DigitString result;
  result.negative = value < 0;
  result.exponent = static_cast<std::int16_t>(decimal_exponent + 1);
  char rounded[kSignificantDigits + 1];
  RoundedDigits r = RoundDigitString(std::string_view(digits, kAllDigits), kSignificantDigits, rounded);
  if (r.carried) ++result.exponent;
  std::size_t length = std::min<std::size_t>(r.length, kSignificantDigits);
  while (length > 1 && rounded[length - 1] == '0') --length;
  std::memcpy(result.digits, rounded, length);
  result.length = static_cast<std::uint8_t>(length);
  return result;
}

}  // namespace quorvel
