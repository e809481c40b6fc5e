// The explanation as text: one table of its values, each with its name and how its text is written,
// from which explain's lines, its tab-separated rows and its JSON objects are all written and a form
// takes its rows. Every value's text is ASCII; only the input is the user's bytes.
//   binary32 "0.1" -> lines "format\tbinary32\ninput\t0.1\npattern\t3DCCCCCD\n ... error\t1.490116119384765625e-9\n"
//                     JSON  {"format": "binary32", "input": "0.1", "pattern": "3DCCCCCD", ...}
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/explanation.h"

namespace quorvel::formats {

// One value of the explanation: the name explain prints it by, the words a form labels it with, and
// how its text is written: appended to `out`, '-' where the value does not exist. A value of the
// decimal formats alone is written for their explanations only (HasField).
struct ExplanationField {
  std::string_view name;   // "exact"
  std::string_view label;  // "Exact value"
  void (*append)(std::string& out, const Explanation& x);
  bool decimal_only = false;
  // The label for a decimal format where its value is no field of bits: the exponent is spread over two
  // fields, the coefficient's first digit lies in the combination field. Empty: `label` serves.
  std::string_view decimal_label = {};
};
inline constexpr std::size_t kExplanationValues = 21;
inline constexpr std::size_t kBinaryExplanationValues = 19;  // the values of a binary format's explanation
// In explain's order: format, input, pattern, bytes_ABCD, bytes_DCBA, bytes_BADC, bytes_CDAB, sign,
// exponent_field, fraction_field, class, payload, exact, shortest, next_down, next_up, ulp, rounding,
// error; then for a decimal format quantum (the exponent of the coefficient's last digit) and
// canonical (the canonical pattern of the same datum).
//   decimal64dpd "-7.50" -> ... fraction_field 750, ... shortest -7.50, ... quantum -2,
//   canonical A2300000000003D0;  decimal32 0x6CBFFFFF -> fraction_field 0, canonical 32800000
extern const std::array<ExplanationField, kExplanationValues> kExplanationFields;
// Whether x has that value: every field but the decimal formats' own for a binary format.
inline bool HasField(const ExplanationField& field, const Explanation& x) { return !field.decimal_only || x.decimal; }

// The field of that name; nullptr for none.
const ExplanationField* FieldNamed(std::string_view name);
// One value's text.   (exact, binary32 "0.1") -> "1.00000001490116119384765625e-1"
std::string FieldText(const ExplanationField& field, const Explanation& x);

// Each writes the values x has (HasField), in the table's order.
// One line a value: its name, a tab, its text and a line feed.
std::string ExplanationLines(const Explanation& x);
// The texts alone, tab-separated, without a line feed. A decimal may have tabs around it: they are
// written as blanks, so that a row always has 19 fields (21 for a decimal format).
void AppendExplanationRow(std::string& out, const Explanation& x);
// One JSON object, the names as keys and every value a string, without a line feed.
void AppendExplanationJson(std::string& out, const Explanation& x);
// A refused text as a JSON object: {"input": TEXT, "error": RefusalText}, without a line feed.
//   ("1.2.3", refused) -> {"input": "1.2.3", "error": "not a number or pattern"}
void AppendRefusalJson(std::string& out, std::string_view text, const Refusal& refusal);

// `text` as a JSON string with its quotes (RFC 8259): '"' and '\' escaped, control bytes as \t, \n,
// \r, \b, \f or \u00XX, valid UTF-8 kept, and each byte of invalid UTF-8 (a stray continuation byte,
// an overlong form, a surrogate, a truncated sequence) as \uFFFD, so the result is valid whatever the
// bytes.   "0.1" -> "\"0.1\"", "\xff" -> "\"\\uFFFD\""
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace quorvel::formats
