// The 17-digit decimal form of a double, from which every printed decimal is made.
//
// Two generators give the same digits: a fast one (a 128-bit product with a stated error bound) and a
// slow exact one, which is both the fast one's fallback where that bound leaves the rounding in doubt
// and the reference the tests check it against. Nothing here throws or allocates.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/bit_patterns.h"

namespace quorvel {

// The decimal form 0.t x 10^k of a double.
//   finite, non-zero: t is the exact value rounded to 17 significant digits, half away from zero,
//                     trailing zeros removed (1 to 17 digits, the first not '0');
//   zero, minus zero: t = "0", k = 0, no sign;
//   infinity or NaN:  k = 1, t = "1#INF", "1#IND" (the pattern FFF8000000000000 only) or "1#QNAN",
//                     with the pattern's sign bit; a signalling NaN reads as its quiet twin.
//   -314.15926 -> -0.31415926000000002e3, 0.005 -> 0.50000000000000001e-2, 1e23 -> 0.99999999999999992e23
struct DigitString {
  bool negative = false;
  std::int16_t exponent = 0;                              // k
  std::uint8_t length = 0;                                // bytes of t
  char digits[Binary64Decimal::significant_digits] = {};  // t, not terminated

  std::string_view text() const noexcept { return {digits, length}; }
};

// The fast generator.
DigitString DigitStringOf(double value) noexcept;

// The same digits from the exact decimal expansion (std::to_chars with all 767 digits, then rounded
// half away from zero); slow, the reference. Requires a finite non-zero value.
DigitString DigitStringOfExact(double value) noexcept;

// The 17 rounded digits of a finite non-zero double as one integer: |value| rounded to 17 significant
// digits, half away from zero, is significand x 10^(exponent - 17). This is what the fixed-point and
// scientific printers round further, without going through text.
//   1.0 -> {10000000000000000, 1}, -314.15926 -> {31415926000000002, 3, negative}
struct Decimal17 {
  std::uint64_t significand;  // 10^16 <= significand < 10^17
  int exponent;               // k, as in DigitString
  bool negative;
  // The 128-bit estimate lay in the doubtful band next to the rounding boundary, so the exact
  // expansion decided. Of all doubles only +-1.2345501366327440e-99 does (digit_string.cpp says
  // why); tests use this to show that the path is taken.
  bool decided_by_exact_expansion;
};

// Requires a finite non-zero value.
Decimal17 Decimal17Of(double value) noexcept;

// Writes the 17 digits of 10^16 <= value < 10^17 to `out` (17 bytes, no terminator).
void WriteSeventeenDigits(std::uint64_t value, char* out) noexcept;

}  // namespace quorvel
