// The fixed-point and scientific texts made the slow way, step by step as their rules are written:
// the exact generator's digit text, RoundDigitString on it, then the layout. Tests, fuzz targets and
// the exhaustive check hold the fast printers against these.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "core/number_text.h"

namespace quorvel::reference {

// The digit text of any double, its finite non-zero values from the exact expansion.
inline DigitString ExactDigits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool finite = (bits & Binary64::exponent_mask) != Binary64::exponent_mask;
  return finite && value != 0 ? DigitStringOfExact(value) : DigitStringOf(value);
}

// The fixed-point text of the value whose digit text is `ds`, into `out` (kMaxNumberText bytes).
inline char* FixedTo(char* out, const DigitString& ds, Count decimals) {
  if (decimals < 0) {
    const std::string count = std::to_string(decimals) + "f";
    return std::copy(count.begin(), count.end(), out);
  }
  decimals = std::min(decimals, kMaxDecimals);
  int k = ds.exponent;
  char u[kMaxFixedText + 2];
  const RoundedDigits r = RoundDigitString(ds.text(), decimals + k, u);
  if (r.carried) ++k;
  if (ds.negative) *out++ = '-';
  if (k <= 0) {
    *out++ = '0';
  } else {
    out = std::copy(u, u + k, out);
  }
  if (decimals > 0) {
    *out++ = '.';
    if (k > 0) return std::copy(u + k, u + k + decimals, out);
    out = std::fill_n(out, std::min(decimals, -k), '0');
    out = std::copy(u, u + r.length, out);
  }
  return out;
}

inline std::string Fixed(double value, Count decimals) {
  char text[kMaxNumberText];
  return std::string(text, FixedTo(text, ExactDigits(value), decimals));
}

inline std::string Scientific(double value, Count decimals = 6) {
  decimals = std::clamp(decimals, Count{0}, kMaxDecimals);
  const DigitString ds = ExactDigits(value);
  int k = ds.exponent;
  std::string u(static_cast<std::size_t>(decimals) + 2, '\0');
  const RoundedDigits r = RoundDigitString(ds.text(), decimals + 1, u.data());
  if (r.carried) ++k;
  std::string text = ds.negative ? "-" : "";
  text += u[0];
  if (decimals > 0) text += "." + u.substr(1, static_cast<std::size_t>(decimals));
  const int exponent = ds.text() == "0" ? 0 : k - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += exponent < 0 ? "E-" : "E+";
  text += static_cast<char>('0' + magnitude / 100);
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace quorvel::reference
