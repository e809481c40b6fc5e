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

}  // namespace quorvel::formats
