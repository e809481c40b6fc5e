/*
 * Answers the web page's questions by turning option names into formats' explain options and
 * building each answer as JSON text by hand. Resolve runs first in every answer that takes options
 * and keeps the first reason they are refused. ExplainAnswer sorts the text by KindOf, runs
 * explain and appends a Details object. LayoutAnswer lists a binary or decimal format's bit fields
 * through AppendField. PatternInputAnswer turns an ABCD pattern, with one bit possibly flipped,
 * into text for the input line.
 */
#include "web/page_answers.h"

#include <optional>

#include "formats/decimal_format.h"
#include "formats/decimal_to_pattern.h"
#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/format_model.h"
#include "formats/read_text.h"

namespace quorvel::web {
namespace {

using formats::ByteOrder;
using formats::Format;
using formats::Pattern;

void AppendJson(std::string& out, std::string_view text) { formats::AppendJsonString(out, text); }

// The options as formats/ takes them, or why they are no options of explain.
struct Resolved {
  formats::ExplainOptions options;
  std::string why;
};
// Only the first problem is kept: each check after the format's writes why only while it is still
// empty, so an unknown format hides an unknown byte order.
Resolved Resolve(const Options& given) {
  Resolved r;
  if (!given.format.empty()) {
    r.options.format = formats::FormatNamed(given.format);
    // A decimal format: explain reads it alone; the binary format of its width writes its patterns.
    r.options.decimal = formats::DecimalFormatNamed(given.format);
    // A decimal name is usually no binary format, so format is replaced by the binary format of
    // the same width, and the unknown-format check below sees it as known.
    if (r.options.decimal) r.options.format = formats::SameWidthFormat(*r.options.decimal);
    if (!r.options.format) r.why = "unknown format '" + std::string(given.format) + "'";
  }
  if (const std::optional<ByteOrder> order = formats::ByteOrderNamed(given.byte_order)) {
    r.options.order = *order;
  } else if (r.why.empty()) {
    r.why = "unknown byte order '" + std::string(given.byte_order) + "'";
  }
  if (const std::optional<formats::RoundingMode> mode = formats::RoundingModeNamed(given.rounding)) {
    r.options.rounding = *mode;
  } else if (r.why.empty()) {
    r.why = "unknown rounding '" + std::string(given.rounding) + "'";
  }
  r.options.saturate = given.saturate;
  // With no format named, the byte order cannot be checked against one here and is left for
  // explain.
  if (r.why.empty() && r.options.format && !formats::IsDefined(r.options.order, *r.options.format)) {
    r.why = formats::FormatName(*r.options.format) + " has no byte order " +
            std::string(formats::ByteOrderName(r.options.order));
  }
  return r;
}

// Only spaces and tabs count as blanks: "  0x3F\t" gives first 2 and last 5, so substr(2, 4) is
// "0x3F"; an all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view KindOf(std::string_view text) {
  const std::string_view trimmed = Trimmed(text);
  if (trimmed.empty()) return "empty";
  // A leading 0x or 0X makes it a pattern even with nothing after it ("0x" alone); every other
  // text, words included, counts as decimal.
  if (trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) return "pattern";
  return "decimal";
}

// A neighbour as the input line writes it; "" for none.
std::string NeighbourInput(const std::optional<Pattern>& neighbour, const Format& format, ByteOrder order) {
  // Reorder puts the neighbour into the options' byte order before HexText, so the string can be
  // typed back into the input line as it is.
  if (!neighbour) return "";
  return "0x" + formats::HexText(formats::Reorder(*neighbour, format, order), format);
}

std::string Details(std::string_view kind, std::string_view why, const Options& given, std::string_view down = "",
                    std::string_view up = "") {
  // The rounding is parsed again so it prints by its own name; an unknown name prints as "".
  const std::optional<formats::RoundingMode> rounding = formats::RoundingModeNamed(given.rounding);
  std::string out = "{\"kind\": ";
  AppendJson(out, kind);
  out += ", \"why\": ";
  AppendJson(out, why);
  out += ", \"rounding\": ";
  AppendJson(out, rounding ? formats::RoundingModeName(*rounding) : "");
  out += ", \"next_down_input\": ";
  AppendJson(out, down);
  out += ", \"next_up_input\": ";
  AppendJson(out, up);
  out += '}';
  return out;
}

void AppendField(std::string& out, std::string_view name, int high, int low) {
  // A range with high below low is an empty field and is left out, as the fraction is when one
  // fraction bit is taken by an explicit integer bit.
  if (high < low) return;
  // The comma goes before every entry but the first, which is found by out ending in the list's
  // opening '['; out must not be empty here.
  if (out.back() != '[') out += ", ";
  out += "{\"name\": ";
  AppendJson(out, name);
  out += ", \"high\": " + std::to_string(high) + ", \"low\": " + std::to_string(low) + "}";
}

}  // namespace

std::string ExplainAnswer(std::string_view text, const Options& options) {
  const std::string_view kind = KindOf(text);
  const Resolved resolved = Resolve(options);
  // Both early returns leave the first line empty, since there is no row for refused options or a
  // blank text.
  if (!resolved.why.empty()) return "\n" + Details(kind, resolved.why, options);
  if (kind == "empty") return "\n" + Details(kind, "", options);

  formats::Explanation x;
  const formats::Refusal refusal = formats::Explain(text, resolved.options, x);
  std::string row;
  if (refusal.refused()) {
    formats::AppendRefusalJson(row, text, refusal);
    // A refused text still gets a row, the refusal's, and its reason in words goes into why.
    return row + "\n" + Details(kind, formats::WhyRefused(refusal, text), options);
  }
  // Without a format named, explain chose one by the text.
  formats::AppendExplanationJson(row, x);
  // The neighbours are written in x.format, the format explain used, which may be one it chose by
  // the text.
  return row + "\n" +
         Details(kind, "", options, NeighbourInput(x.next_down, x.format, resolved.options.order),
                 NeighbourInput(x.next_up, x.format, resolved.options.order));
}

namespace {

// A decimal format's fields: sign, the combination field's first five bits, the exponent
// continuation, and the coefficient continuation, which DPD keeps in declets of 10 bits, each a field
// of its own ("declet_0" the lowest).
std::string DecimalLayout(const formats::DecimalFormat& f) {
  constexpr int kDecletBits = 10;
  std::string out = "{\"format\": ";
  AppendJson(out, formats::DecimalFormatName(f));
  out += ", \"bits\": " + std::to_string(f.bits) + ", \"hex_digits\": " + std::to_string(f.hex_digits());
  // Every decimal format gets all four byte orders and saturation true.
  out += R"(, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [)";
  // For decimal32dpd, t is 20 and w is 6: combination 30..26, exponent continuation 25..20, then
  // declets 1 (19..10) and 0 (9..0).
  const int t = f.trailing_bits(), w = f.continuation_bits();
  AppendField(out, "sign", f.bits - 1, f.bits - 1);
  AppendField(out, "combination", f.bits - 2, t + w);
  AppendField(out, "exponent_continuation", t + w - 1, t);
  if (f.encoding == formats::DecimalEncoding::kBid) {
    AppendField(out, "coefficient_continuation", t - 1, 0);
  } else {
    for (int declet = t / kDecletBits - 1; declet >= 0; --declet) {
      AppendField(out, "declet_" + std::to_string(declet), declet * kDecletBits + kDecletBits - 1,
                  declet * kDecletBits);
    }
  }
  return out + "]}";
}

}  // namespace

std::string LayoutAnswer(std::string_view name) {
  // Decimal names are tried first, so they get the combination and continuation fields rather than
  // a binary layout.
  if (const std::optional<formats::DecimalFormat> decimal = formats::DecimalFormatNamed(name)) {
    return DecimalLayout(*decimal);
  }
  const std::optional<Format> named = formats::FormatNamed(name);
  if (!named) {
    std::string out = "{\"error\": ";
    AppendJson(out, "unknown format '" + std::string(name) + "': choose one, or type eXmY");
    return out + "}";
  }
  const Format& f = *named;
  std::string out = "{\"format\": ";
  AppendJson(out, formats::FormatName(f));
  out += ", \"bits\": " + std::to_string(f.total_bits()) + ", \"hex_digits\": " + std::to_string(f.hex_digits());
  out += ", \"byte_orders\": [";
  bool first = true;
  for (const ByteOrder order : formats::kByteOrders) {
    // Only the orders the format defines are listed, in kByteOrders' order.
    if (!formats::IsDefined(order, f)) continue;
    if (!first) out += ", ";
    first = false;
    AppendJson(out, formats::ByteOrderName(order));
  }
  out += "], \"saturate\": ";
  out += f.infinity || f.has_nan() ? "true" : "false";
  out += ", \"fields\": [";
  const int top = f.total_bits() - 1;
  if (f.sign) AppendField(out, "sign", top, top);
  // The exponent sits just above the fraction bits: for x87, 64 fraction bits and 15 exponent bits
  // give 78..64, then integer bit 63 and fraction 62..0.
  AppendField(out, "exponent", f.fraction_bits + f.exponent_bits - 1, f.fraction_bits);
  const int fraction_top = f.fraction_bits - 1;
  if (f.explicit_integer_bit) {
    AppendField(out, "integer_bit", fraction_top, fraction_top);
    AppendField(out, "fraction", fraction_top - 1, 0);
  } else {
    AppendField(out, "fraction", fraction_top, 0);
  }
  return out + "]}";
}

std::string FieldsAnswer() {
  std::string out = "[";
  for (const formats::ExplanationField& field : formats::kExplanationFields) {
    // Size above 1 means an entry already follows the opening '['.
    if (out.size() > 1) out += ", ";
    out += "{\"name\": ";
    AppendJson(out, field.name);
    out += ", \"label\": ";
    AppendJson(out, field.label);
    out += ", \"decimal_label\": ";
    AppendJson(out, field.decimal_label);
    out += field.decimal_only ? ", \"decimal_only\": true}" : ", \"decimal_only\": false}";
  }
  return out + "]";
}

std::string PatternInputAnswer(std::string_view hex, int flip, const Options& options) {
  const Resolved resolved = Resolve(options);
  // A format must be named; unlike explain, no format is chosen here.
  if (!resolved.why.empty() || !resolved.options.format) return "";
  const Format& f = *resolved.options.format;
  if (flip < -1 || flip >= f.total_bits()) return "";
  // The digits are always read as ABCD, whatever the options' byte order; only the result is
  // reordered.
  const formats::PatternRead read = formats::ParsePattern("0x" + std::string(hex), f, ByteOrder::kABCD);
  if (!read) return "";
  Pattern pattern = read->pattern;
  // Bit 31 of binary32 0x3F800000 is the sign, so flipping it gives 0xBF800000.
  if (flip >= 0) pattern = pattern ^ formats::Bit(flip);
  return "0x" + formats::HexText(formats::Reorder(pattern, f, resolved.options.order), f);
}

}  // namespace quorvel::web
