/*
 * Builds one table that pairs each explanation value with its name, its label and a function that
 * appends its text, and writes every output form from it. ExplanationLines, AppendExplanationRow
 * and AppendExplanationJson all walk kExplanationFields in order and skip the decimal-only entries
 * through HasField. An absent optional value is written as '-'. For a decimal format, several
 * fields read `datum` in place of the binary fields. AppendJsonString walks the text as UTF-8 so
 * that any bytes come out as a JSON string.
 */
#include "formats/explanation_text.h"

#include <charconv>
#include <optional>

#include "bytes/utf8.h"
#include "formats/decimal_text.h"
#include "formats/pattern_to_decimal.h"

namespace quorvel::formats {
namespace {

constexpr char kNone = '-';
constexpr char kHex[] = "0123456789ABCDEF";

// `digits` hex digits of `value`, written into the string's own room.
void AppendHex(std::string& out, const Pattern& value, int digits) {
  // The string is grown by exactly `digits` bytes first, and WriteHexDigits then fills that room
  // in place, so no temporary string is built.
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(digits));
  WriteHexDigits(value, digits, out.data() + at);
}
void AppendHex(std::string& out, const std::optional<Pattern>& value, int digits) {
  if (value) {
    AppendHex(out, *value, digits);
  } else {
    out += kNone;
  }
}
void AppendDecimal(std::string& out, const std::optional<Decimal>& value) {
  if (value) {
    AppendDecimalText(out, *value);
  } else {
    out += kNone;
  }
}

// An ASCII byte inside a JSON string: '"' and '\' escaped, control bytes as \t, \n, \r, \b, \f or \u00XX,
// any other as it is.
void AppendJsonAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default: {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) {
        out += "\\u00";
        out += kHex[u >> 4];
        out += kHex[u & 0xF];
      } else {
        out += c;
      }
    }
  }
}

// Rounds the fraction width up to whole hex digits: 23 fraction bits give (23 + 3) / 4 = 6 digits,
// and 52 give 13.
int FractionDigits(const Format& format) { return (format.fraction_bits + 3) / 4; }

// True only for a decimal format's explanation whose datum is finite; the exponent, coefficient
// and quantum fields print '-' for anything else.
bool FiniteDecimal(const Explanation& x) { return x.decimal && x.datum.kind == DecimalKind::kFinite; }
bool DecimalNaN(const Explanation& x) {
  return x.decimal && (x.datum.kind == DecimalKind::kQuietNaN || x.datum.kind == DecimalKind::kSignallingNaN);
}

template <typename Integer>
void AppendInteger(std::string& out, Integer value) {
  char text[16];
  // The length appended is the distance from the start of the buffer to the end pointer that
  // std::to_chars returns.
  out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

// A named function rather than a lambda, so that AppendExplanationRow can find the input field by
// comparing its `append` pointer with this one.
void AppendInput(std::string& out, const Explanation& x) { out += x.input; }

// Room for a row's fields: the input and the decimals, which may each run to millions of digits, and
// a bound on each of the others (a pattern of up to 64 hex digits, a name, a number). Reserved before
// the first field, so that a row of long fields is not copied again each time it outgrows its room.
std::size_t RowRoom(const Explanation& x) {
  constexpr std::size_t kShortField = 80;
  // For binary32 "0.1", room is 3 + 21 * 80, plus the digits and exponent text of each decimal
  // that is set.
  std::size_t room = x.input.size() + kExplanationValues * kShortField;
  for (const std::optional<Decimal>* const decimal : {&x.exact, &x.shortest, &x.ulp, &x.error}) {
    if (*decimal) room += (*decimal)->digits.size() + (*decimal)->exponent_text.size();
  }
  return room;
}

template <std::size_t kOrder>
void AppendBytes(std::string& out, const Explanation& x) {
  // The index picks the byte order, so the table's bytes_ABCD, bytes_DCBA, bytes_BADC and
  // bytes_CDAB entries use 0 to 3 in that order.
  AppendHex(out, x.bytes[kOrder], x.format.hex_digits());
}

}  // namespace

const std::array<ExplanationField, kExplanationValues> kExplanationFields{{
    {"format", "Format",
     [](std::string& out, const Explanation& x) {
       // `format` holds the binary format of the same width for a decimal explanation, so the
       // decimal format's own name is printed in its place.
       if (x.decimal) {
         out += DecimalFormatName(*x.decimal);
       } else {
         out += FormatName(x.format);
       }
     }},
    {"input", "Input", AppendInput},
    {"pattern", "Pattern",
     [](std::string& out, const Explanation& x) { AppendHex(out, x.pattern, x.format.hex_digits()); }},
    {"bytes_ABCD", "Bytes ABCD", AppendBytes<0>},
    {"bytes_DCBA", "Bytes DCBA", AppendBytes<1>},
    {"bytes_BADC", "Bytes BADC", AppendBytes<2>},
    {"bytes_CDAB", "Bytes CDAB", AppendBytes<3>},
    {"sign", "Sign", [](std::string& out, const Explanation& x) { out += !x.sign   ? kNone
                                                                         : *x.sign ? '1'
                                                                                   : '0'; }},
    {"exponent_field", "Exponent field",
     [](std::string& out, const Explanation& x) {
       // A binary format prints its exponent field even for NaN and infinity; a decimal datum has
       // a biased exponent only when it is finite.
       if (x.decimal && !FiniteDecimal(x)) {
         out += kNone;
       } else {
         AppendInteger(out, x.exponent_field);
       }
     },
     false, "Biased exponent"},
    {"fraction_field", "Fraction field",
     [](std::string& out, const Explanation& x) {
       if (!x.decimal) {
         AppendHex(out, x.fraction_field, FractionDigits(x.format));
       } else if (FiniteDecimal(x)) {
         out += CoefficientText(x.datum.coefficient);
       } else {
         out += kNone;
       }
     },
     false, "Coefficient"},
    {"class", "Class", [](std::string& out, const Explanation& x) { out += ClassName(x.kind); }},
    {"payload", "Payload",
     [](std::string& out, const Explanation& x) {
       // A decimal NaN keeps its payload in the datum's coefficient, so that coefficient's text is
       // the payload.
       if (!x.decimal) {
         AppendHex(out, x.payload, FractionDigits(x.format));
       } else if (DecimalNaN(x)) {
         out += CoefficientText(x.datum.coefficient);
       } else {
         out += kNone;
       }
     }},
    {"exact", "Exact value", [](std::string& out, const Explanation& x) { AppendDecimal(out, x.exact); }},
    {"shortest", "Shortest",
     [](std::string& out, const Explanation& x) {
       // `shortest` is left unset for a decimal format, and the datum's scientific string is
       // written here in its place.
       if (x.decimal) {
         out += ScientificText(x.datum);
       } else {
         AppendDecimal(out, x.shortest);
       }
     }},
    {"next_down", "Next down",
     [](std::string& out, const Explanation& x) { AppendHex(out, x.next_down, x.format.hex_digits()); }},
    {"next_up", "Next up",
     [](std::string& out, const Explanation& x) { AppendHex(out, x.next_up, x.format.hex_digits()); }},
    {"ulp", "Unit in the last place", [](std::string& out, const Explanation& x) { AppendDecimal(out, x.ulp); }},
    {"rounding", "Rounding",
     [](std::string& out, const Explanation& x) {
       if (x.rounding) {
         out += RoundingName(*x.rounding);
       } else {
         out += kNone;
       }
     }},
    {"error", "Error", [](std::string& out, const Explanation& x) { AppendDecimal(out, x.error); }},
    {"quantum", "Quantum",
     [](std::string& out, const Explanation& x) {
       if (FiniteDecimal(x)) {
         AppendInteger(out, x.datum.exponent);
       } else {
         out += kNone;
       }
     },
     true},
    {"canonical", "Canonical pattern",
     [](std::string& out, const Explanation& x) { AppendHex(out, x.canonical, x.format.hex_digits()); }, true},
}};

// A linear search with an exact, case-sensitive match on `name`.
const ExplanationField* FieldNamed(std::string_view name) {
  for (const ExplanationField& field : kExplanationFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

std::string FieldText(const ExplanationField& field, const Explanation& x) {
  std::string text;
  field.append(text, x);
  return text;
}

std::string ExplanationLines(const Explanation& x) {
  std::string lines;
  for (const ExplanationField& field : kExplanationFields) {
    if (!HasField(field, x)) continue;
    lines += field.name;
    lines += '\t';
    field.append(lines, x);
    lines += '\n';
  }
  return lines;
}

void AppendExplanationRow(std::string& out, const Explanation& x) {
  out.reserve(out.size() + RowRoom(x));
  for (std::size_t i = 0; i < kExplanationFields.size(); ++i) {
    const ExplanationField& field = kExplanationFields[i];
    if (!HasField(field, x)) continue;
    // The format field is never decimal-only, so it is always written first; a skipped field
    // returns before this separator, so no doubled or leading tab appears.
    if (i != 0) out += '\t';
    const std::size_t start = out.size();
    field.append(out, x);
    // Only the input is the user's bytes, so it is the only field that is scanned for tabs;
    // turning them into blanks keeps the field count fixed.
    if (field.append != AppendInput) continue;
    // A select rather than std::replace's conditional store: the compiler makes it a vector loop.
    char* const end = out.data() + out.size();
    for (char* c = out.data() + start; c != end; ++c) *c = *c == '\t' ? ' ' : *c;
  }
}

void AppendExplanationJson(std::string& out, const Explanation& x) {
  // One scratch string serves every field; clear() keeps its room from the field before.
  std::string value;
  out += '{';
  for (std::size_t i = 0; i < kExplanationFields.size(); ++i) {
    const ExplanationField& field = kExplanationFields[i];
    if (!HasField(field, x)) continue;
    if (i != 0) out += ", ";
    AppendJsonString(out, field.name);
    out += ": ";
    value.clear();
    field.append(value, x);
    // Every value, numbers included, is written as a JSON string.
    AppendJsonString(out, value);
  }
  out += '}';
}

void AppendRefusalJson(std::string& out, std::string_view text, const Refusal& refusal) {
  out += "{\"input\": ";
  AppendJsonString(out, text);
  out += ", \"error\": ";
  AppendJsonString(out, RefusalText(refusal));
  out += '}';
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // The first callback receives each valid UTF-8 sequence and the second each invalid byte. A
  // one-byte sequence goes through the ASCII escapes, and a longer one is copied raw, which JSON
  // allows.
  bytes::WalkUtf8(
      text,
      [&](std::string_view sequence) {
        if (sequence.size() == 1) {
          AppendJsonAscii(out, sequence[0]);
        } else {
          out += sequence;
        }
      },
      [&](unsigned char) { out += "\\uFFFD"; });
  out += '"';
}

}  // namespace quorvel::formats
