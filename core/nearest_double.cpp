#include "core/nearest_double.h"

#include <bit>

#include "core/bit_patterns.h"
#include "core/powers_of_ten.h"

namespace quorvel::detail {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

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
  const Mantissa128& power = PowerOfTenMantissa(q);
  const u128 low_product = u128{wn} * power.low;
  const u128 high = u128{wn} * power.high + static_cast<u64>(low_product >> 64);  // E's bits 64..191
  const u64 low = static_cast<u64>(low_product);                                  // E's bits 0..63
  const bool exact = q >= 0 && q <= kMaxExactPowerOfTen;

  const int top = 190 + static_cast<int>(high >> 127);  // E's leading bit: wn P >= 2^190
  const int binary_exponent = top + PowerOfTenBinaryExponent(q) - lz;
  if (binary_exponent > Binary64::exponent_bias) return {Binary64::exponent_mask, true};  // >= 2^1024
  // r: the lowest kept bit. Below the normal range the last bit kept weighs 2^-1074.
  constexpr int kMinExponent = 1 - Binary64::exponent_bias;
  const bool subnormal = binary_exponent < kMinExponent;
  const int r =
      subnormal ? top - Binary64::fraction_bits + (kMinExponent - binary_exponent) : top - Binary64::fraction_bits;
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

}  // namespace quorvel::detail
