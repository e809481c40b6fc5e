// The fixed-point and scientific printers, and the rounding of digit texts they share with the digit
// generator. The printed forms are the program's own, not the C library's:
//   - printed decimals come from the 17 significant digits of the value (`Decimal17Of` for a finite
//     value, `DigitStringOf` for the texts of infinities and NaNs, both in core/digit_string.h),
//     rounded half away from zero, so digits past the 17th print as '0';
//   - a scientific exponent always has three digits: -3.141593E+002;
//   - minus zero prints without a sign;
//   - infinities and NaNs print as 1.#INF00000, -1.#IND00000, 1.#QNAN0000 and their roundings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/number_types.h"

namespace quorvel {

// Rounds the digit text t to n places, half away from zero, deciding on the next character alone.
// Takes max(n, 0) characters (t's, then '0' once t is used up) and, when n >= 0 and the character of
// t after them is at least '5', adds one to the last: '9' carries to the left, any other character
// becomes the next byte value ('#' -> '$', 'I' -> 'J'). A carry past the first place (or n == 0)
// puts a '1' in front. Writes to `out`, which must hold max(n, 0) + 1 bytes.
struct RoundedDigits {
  std::size_t length;  // bytes written
  bool carried;        // a '1' was put in front; the caller's exponent rises by one
};
RoundedDigits RoundDigitString(std::string_view t, Count n, char* out) noexcept;

// The fixed-point text of `value` with `decimals` decimals (the conversion %1.Nf). A count above 512
// is 512; a negative count prints the count and 'f' and uses no value (-3 gives "-3f").
//   (-314.15926, 9) -> "-314.159260000", (0.125, 2) -> "0.13", (-0.001, 2) -> "-0.00",
//   (0.1, 20) -> "0.10000000000000001000", (+inf, 9) -> "1.#INF00000"
std::string FormatFixed(double value, Count decimals);
// The same into `out`, which must hold kMaxNumberText bytes; returns the end of the text. Bytes of
// `out` past that end may have been used as scratch. Never allocates.
char* FormatFixedTo(char* out, double value, Count decimals) noexcept;

// The scientific text of `value` with six decimals and a three-digit exponent (the conversion %E).
//   -314.15926 -> "-3.141593E+002", 0 -> "0.000000E+000", 4.9e-324 -> "4.940656E-324"
std::string FormatScientific(double value);
// The same with `decimals` decimals (at most 512) into `out`; returns the end of the text.
char* FormatScientificTo(char* out, double value, Count decimals = 6) noexcept;

}  // namespace quorvel
