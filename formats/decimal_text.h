// Texts and the decimal formats: a decimal text rounded into a format, keeping its quantum, and the
// texts a datum prints as. All of it is decimal arithmetic on the coefficient: no value passes
// through binary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_format.h"
#include "formats/decimal_to_pattern.h"
#include "formats/read_text.h"

namespace quorvel::formats {

// A text for a decimal format: a decimal as ParseStrictDecimal reads it (with its quantum), or a NaN with a
// payload: [+-]nan[digits] or [+-]snan[digits] in any case, blanks or tabs around. Else nullopt.
//   "1.50" -> 15 at exponent 0, quantum -2;  "-sNaN07" -> negative, signalling, payload "7"
struct DecimalInput {
  Decimal decimal;          // for both NaNs its kind is kNaN
  bool signalling = false;  // snan
  std::string payload;      // a NaN's payload digits without leading zeros; empty for 0
};
std::optional<DecimalInput> ParseDecimalInput(std::string_view text);

// The datum a text gives and what happened on the way: kExact (the number as written, or with the
// zeros past p digits or under the least exponent dropped), kRounded (inexact), kUnderflow (inexact
// and under 10^emin before rounding, as IEEE 754 detects it for decimal), kOverflow, kClamped (exact,
// but an exponent above the range: the coefficient padded with zeros, or a zero's exponent brought
// within the range), kInvalid (a NaN payload of more than p - 1 digits: the quiet NaN without payload).
struct DecimalRounded {
  DecimalValue value;
  Pattern pattern = 0;  // the canonical pattern of value
  Rounding rounding = Rounding::kExact;
};

// The datum of a text: its coefficient and quantum where they fit. A coefficient of more than p
// digits, or a quantum under the least, takes the least exponent that holds the value in p digits (or
// the least of the format), rounded in `mode` where digits other than zeros go; a quantum above the
// greatest is brought down by padding the coefficient with zeros. Past the range an infinity in the
// nearest modes and where the mode rounds away from zero, else the largest finite value; `saturate`:
// every overflow and an infinite text give the largest finite value of the sign. NaNs keep their
// sign, kind and payload.
//   decimal64 "-7.50" -> {-750 x 10^-2, B1800000000002EE, kExact}; "1E+400" -> {+inf, kOverflow}
//   decimal32 "1E+96" -> {1000000 x 10^90, kClamped}; "0E-400" -> {0 x 10^-101, kClamped}
//   decimal32 "1.23456789" -> {1234568 x 10^-6, kRounded}; toward zero {1234567 x 10^-6, kRounded}
DecimalRounded Round(const DecimalFormat& format, const DecimalInput& input,
                     RoundingMode mode = RoundingMode::kNearestEven, bool saturate = false);

// The scientific string of IEEE 754 5.12.2 (decNumber's to-scientific-string): the coefficient's
// digits, with a point where the exponent is 0 or below and the first digit's exponent is -6 or more,
// else d[.ddd]E+n; Infinity, NaN, sNaN with a payload other than 0, and a '-' for the sign.
//   -750 x 10^-2 -> "-7.50", -750 x 10^1 -> "-7.50E+3", 0 x 10^-398 -> "0E-398", 1 x 10^-7 -> "1E-7",
//   5 x 10^-6 -> "0.000005", signalling NaN payload 123 -> "sNaN123", -inf -> "-Infinity"
std::string ScientificText(const DecimalValue& value);
// The exact value as the binary formats print theirs: [-]D[.DDD]e[-]N without trailing zeros, 0, -0,
// inf, -inf, nan, -nan.   -750 x 10^-2 -> "-7.5e0", 0 x 10^5 -> "0"
std::string ExactText(const DecimalValue& value);
// One unit of the quantum, 10^exponent, in that form; nullopt for infinities and NaNs.
//   -750 x 10^-2 -> "1e-2"
std::optional<std::string> UlpText(const DecimalValue& value);
// The datum `result` (finite) less the number `text`, exactly, in that form; "0" where they are
// equal. nullopt where that takes more than kMaxErrorDigits digits: a text far under the smallest
// subnormal rounded up to it.   decimal32 "1.23456789" -> 1234568 x 10^-6: "1.1e-7"
inline constexpr std::size_t kMaxErrorDigits = 1'000'000;
std::optional<std::string> ErrorText(const DecimalValue& result, const Decimal& text);
// The same as a Decimal in `error` (its room reused); false where ErrorText gives nullopt.
bool ErrorDecimal(const DecimalValue& result, const Decimal& text, Decimal& error);

}  // namespace quorvel::formats
