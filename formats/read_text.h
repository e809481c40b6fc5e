// The texts explain reads: decimals and bit patterns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_model.h"

namespace quorvel::formats {

// explain's decimal reader, with its strict grammar: the whole text is the number, optional blanks/tabs
// around [+-]digits[.[digits]] or [+-].digits with an optional e/E exponent ([+-]digits, of any size),
// or [+-]inf, [+-]infinity, [+-]nan in any case. Else nullopt. (The dialog reads decimals by a loose
// grammar of its own: ParseDecimal in core/parse_decimal.h.)
//   " -0.00120e+3 " -> {number, negative, "12", -3 + 3 = 0}: -1.2e0;  "5." -> {number, "5", 0}
struct Decimal {
  enum class Kind { kNumber, kInfinity, kNaN };
  Kind kind = Kind::kNumber;
  bool negative = false;
  std::string digits;          // significant digits, no leading or trailing '0'; empty for zero
  std::int64_t exponent = 0;   // of the first digit (d.ddd x 10^exponent); held within +-10^17
  std::string exponent_text;   // the same exactly, in decimal, however large
  // The exponent of the last digit written, zeros included: what a decimal format keeps as the
  // quantum. "1.50" -> -2, "0E+3" -> 3, "5." -> 0, "-0.00120e+3" -> -2; held within +-10^17.
  std::int64_t quantum = 0;
};
std::optional<Decimal> ParseStrictDecimal(std::string_view text);

// A pattern text: 0x or 0X, then hex digits and '_' (ignored): the format's hex_digits() of them, with
// the bits above its width 0, or when `format` is nullopt a count that FormatOfHexDigits knows; the
// bytes in `order`. Requires IsDefined(order, format) for a given format. Returns the format and the
// pattern (as ABCD).   ("0x6", e2m1fn) -> 6 (the value 4); ("0x1E", e2m1fn) -> nullopt: a fifth bit
struct PatternText {
  Format format;
  Pattern pattern = 0;
};
std::optional<PatternText> ParsePattern(std::string_view text, std::optional<Format> format, ByteOrder order);

// Why `format` reads `text` as neither a decimal nor a pattern, in words for a person: a text that
// begins 0x (blanks around it allowed) by the rules of ParsePattern, any other as no number. Requires
// that ParseStrictDecimal and ParsePattern both refuse it.
//   ("0x3F80", binary32) -> "a binary32 pattern has 8 hex digits, not 4"
//   ("0x4F", e3m2fn) -> "the bits above the 6 of e3m2fn must be 0"
//   ("1.2.3", binary32) -> "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"
std::string WhyNotRead(std::string_view text, const Format& format);

}  // namespace quorvel::formats
