// The texts explain reads: decimals and bit patterns. Each reader returns the value or why there is
// none and where in the text it stopped, as fast_float's parse_error does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_model.h"

namespace quorvel::formats {

// explain's decimal reader, with its strict grammar: the whole text is the number, optional blanks/tabs
// around [+-]digits[.[digits]] or [+-].digits with an optional e/E exponent ([+-]digits, of any size),
// or [+-]inf, [+-]infinity, [+-]nan in any case. (The dialog reads decimals by a loose grammar of its
// own: ParseDecimal in core/parse_decimal.h.)
//   " -0.00120e+3 " -> {number, negative, "12", -3 + 3 = 0}: -1.2e0;  "5." -> {number, "5", 0}
struct Decimal {
  enum class Kind { kNumber, kInfinity, kNaN };
  Kind kind = Kind::kNumber;
  bool negative = false;
  std::string digits;         // significant digits, no leading or trailing '0'; empty for zero
  std::int64_t exponent = 0;  // of the first digit (d.ddd x 10^exponent); held within +-10^17
  std::string exponent_text;  // the same exactly, in decimal, however large
  // The exponent of the last digit written, zeros included: what a decimal format keeps as the
  // quantum. "1.50" -> -2, "0E+3" -> 3, "5." -> 0, "-0.00120e+3" -> -2; held within +-10^17.
  std::int64_t quantum = 0;
};
// Why a text is no decimal: the first rule of the grammar it breaks, as fast_float's parse_error.
enum class DecimalError {
  kNone,
  kNoDigits,          // no digit before or after the point, nor a word:  "", "-", ".", "e5", "abc"
  kNoExponentDigits,  // an e with no digits after it or its sign:  "1e", "2.5E+", "1ex"
  kTextAfter,         // a whole number, then more:  "1.2.3", "1x", "1 2"
};
// The decimal, or why the text is none and where the reading stopped: the offset in the text of the
// first byte the rule refuses, or the text's size where something is missing at its end.
//   "1.2.3" -> {kTextAfter, 3};  "1e+" -> {kNoExponentDigits, 3};  " -x" -> {kNoDigits, 2}
struct DecimalRead {
  DecimalError error = DecimalError::kNone;
  std::size_t at = 0;
  Decimal decimal;  // when error is kNone

  explicit operator bool() const { return error == DecimalError::kNone; }
  const Decimal& operator*() const { return decimal; }
  const Decimal* operator->() const { return &decimal; }
};
DecimalRead ParseStrictDecimal(std::string_view text);

// A pattern text: 0x or 0X, then hex digits and '_' (ignored): the format's hex_digits() of them, with
// the bits above its width 0, or when `format` is nullopt a count that FormatOfHexDigits knows; the
// bytes in `order`. Requires IsDefined(order, format) for a given format. Returns the format and the
// pattern (as ABCD).   ("0x6", e2m1fn) -> 6 (the value 4); ("0x4F", e3m2fn) -> refused: a seventh bit
struct PatternText {
  Format format;
  Pattern pattern = 0;
};
// Why a text is no pattern: the first rule it breaks.
enum class PatternError {
  kNone,
  kNoPrefix,        // no 0x or 0X first:  "3F80", " 0x3F80"
  kNotAHexDigit,    // a byte that is neither a hex digit nor '_':  "0x3G80", "0x3F80 "
  kDigitCount,      // not the format's count of digits; without a format, a count no format has
  kBitsAboveWidth,  // a bit set above the format's width:  ("0x4F", e3m2fn)
};
// The pattern, or why the text is none.   ("0x3F80", binary32) -> {kDigitCount, digits 4}
struct PatternRead {
  PatternError error = PatternError::kNone;
  std::size_t at = 0;      // kNotAHexDigit: the offset of that byte in the text
  std::size_t digits = 0;  // the hex digits read, '_' not counted: all of the text's unless kNotAHexDigit
  PatternText value;       // when error is kNone

  explicit operator bool() const { return error == PatternError::kNone; }
  const PatternText& operator*() const { return value; }
  const PatternText* operator->() const { return &value; }
};
PatternRead ParsePattern(std::string_view text, std::optional<Format> format, ByteOrder order);

}  // namespace quorvel::formats
