/*
 * Links the Inspector window to the formats library. It maps choice names to Options, sorts texts
 * into empty, pattern and decimal, turns a format into the BitLayout the bit row draws, and runs
 * Explain to fill an Inspection. ShownText, Neighbour and the other helpers read only an
 * Inspection together with the Options it was made from, so an Inspection holds only for those
 * options.
 */
#include "inspector/inspection.h"

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_to_pattern.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"

namespace quorvel::inspector {
namespace {

// Only spaces and tabs are trimmed, the blanks the strict decimal grammar allows around a number.
constexpr std::string_view kBlanks = " \t";

// Text that is all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// For binary32 0x3F800000 this gives "127, unbiased 0". An all-ones field in a format with
// infinity gets no unbiased value.
std::string ExponentText(const Format& format, const Pattern& pattern) {
  const formats::Fields fields = formats::Decode(format, pattern);
  const auto biased = static_cast<long long>(fields.exponent);
  const long long all_ones = (1LL << format.exponent_bits) - 1;
  std::string text = std::to_string(biased);
  if (format.infinity && biased == all_ones) return text + ", all ones: infinity or NaN";
  text += ", unbiased " + std::to_string(biased - format.bias);
  if (biased == 0 && format.subnormals) text += "; zero and subnormals take " + std::to_string(format.emin());
  return text;
}

}  // namespace

// Built on the first call; every call returns the same vector.
const std::vector<std::string>& FormatChoices() {
  static const std::vector<std::string> names{
      "binary16",    "bfloat16",  "tf32",      "binary32",   "binary64",     "x87",          "binary128",
      "binary160",   "binary192", "binary224", "binary256",  "e4m3fn",       "e4m3fnuz",     "e5m2fnuz",
      "e4m3b11fnuz", "e8m0fnu",   "e3m2fn",    "e2m3fn",     "e2m1fn",       "e5m2",         "e4m3",
      "e3m4",        "decimal32", "decimal64", "decimal128", "decimal32dpd", "decimal64dpd", "decimal128dpd"};
  return names;
}

const std::vector<RoundingMode>& RoundingModes() {
  static const std::vector<RoundingMode> modes{RoundingMode::kNearestEven, RoundingMode::kNearestAway,
                                               RoundingMode::kTowardZero, RoundingMode::kUp, RoundingMode::kDown};
  return modes;
}

std::string RoundingModeName(RoundingMode mode) { return std::string(formats::RoundingModeName(mode)); }
std::string ByteOrderName(ByteOrder order) { return std::string(formats::ByteOrderName(order)); }

std::optional<Format> FormatNamed(std::string_view name) { return formats::FormatNamed(name); }
std::string FormatName(const Format& format) { return formats::FormatName(format); }

// Tries binary names first, then decimal ones. A decimal choice still sets format, to
// SameWidthFormat's result, which Inspect uses to check the byte order and PatternInput uses for
// hex digits. An unknown name gives nullopt.
std::optional<Options> WithFormat(const Options& options, std::string_view name) {
  Options chosen = options;
  if (const std::optional<Format> format = formats::FormatNamed(name)) {
    chosen.format = *format;
    chosen.decimal.reset();
    return chosen;
  }
  if (const std::optional<DecimalFormat> decimal = formats::DecimalFormatNamed(name)) {
    chosen.format = formats::SameWidthFormat(*decimal);
    chosen.decimal = decimal;
    return chosen;
  }
  return std::nullopt;
}

std::string FormatName(const Options& options) {
  if (options.decimal) return std::string(formats::DecimalFormatName(*options.decimal));
  return formats::FormatName(options.format);
}

// Read with no format and in ABCD order, so the digit count alone names the format; any refused
// text gives nullopt.
std::optional<Format> FormatOfPatternText(std::string_view text) {
  const formats::PatternRead read = formats::ParsePattern(text, std::nullopt, ByteOrder::kABCD);
  if (!read) return std::nullopt;
  return read->format;
}

bool ByteOrderApplies(ByteOrder order, const Format& format) { return formats::IsDefined(order, format); }

// True only for formats with infinity or a NaN.
bool SaturationApplies(const Format& format) { return format.infinity || format.has_nan(); }

// After trimming, only the first two bytes decide: "0x..." is a pattern text even when it will be
// refused, and everything else is decimal, left for Explain to refuse.
TextKind KindOfText(std::string_view text) {
  const std::string_view trimmed = Trimmed(text);
  if (trimmed.empty()) return TextKind::kEmpty;
  if (trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) return TextKind::kPattern;
  return TextKind::kDecimal;
}

// The exponent sits right above the fraction, the sign is the top bit or -1, and an explicit
// integer bit is the top fraction bit. combination_low and declets stay as BitLayout sets them,
// and fieldOf reads that as binary.
BitLayout LayoutOf(const Format& format) {
  BitLayout layout;
  layout.total = format.total_bits();
  layout.sign = format.sign ? layout.total - 1 : -1;
  layout.exponent_low = format.fraction_bits;
  layout.exponent_bits = format.exponent_bits;
  layout.fraction_bits = format.fraction_bits;
  layout.integer_bit = format.explicit_integer_bit ? format.fraction_bits - 1 : -1;
  return layout;
}

// With 64 bits, 8 continuation bits and 50 trailing bits, the combination field starts at 58 and
// the continuation at 50, and DPD gets 5 declets; exponent_low and fraction_bits both mark the top
// of the trailing field.
BitLayout LayoutOf(const Options& options) {
  if (!options.decimal) return LayoutOf(options.format);
  const DecimalFormat& f = *options.decimal;
  BitLayout layout;
  layout.total = f.bits;
  layout.sign = f.bits - 1;
  layout.exponent_low = f.trailing_bits();
  layout.exponent_bits = f.continuation_bits();
  layout.fraction_bits = f.trailing_bits();
  layout.combination_low = f.trailing_bits() + f.continuation_bits();
  if (f.encoding == formats::DecimalEncoding::kDpd) layout.declets = f.trailing_bits() / 10;
  return layout;
}

// Empty text returns only its kind, not refused; a refused text returns with why set and with
// pattern and exponent_text left as they are.
Inspection Inspect(std::string_view text, const Options& options) {
  Inspection result;
  result.kind = KindOfText(text);
  if (result.kind == TextKind::kEmpty) return result;
  // A byte order the format does not have reads as written; the window never offers one.
  const ByteOrder order = formats::IsDefined(options.order, options.format) ? options.order : ByteOrder::kABCD;
  const formats::ExplainOptions explain{options.format, order, options.rounding, options.saturate, options.decimal};
  const formats::Refusal refusal = formats::Explain(text, explain, result.explanation);
  if (refusal.refused()) {
    result.refused = true;
    result.why = formats::WhyRefused(refusal, text);
    return result;
  }
  result.pattern = result.explanation.pattern;
  const formats::Explanation& x = result.explanation;
  // Binary formats get text built from the exponent field; finite decimals get the exponent field
  // and quantum; infinities and NaNs get "-".
  if (!options.decimal) {
    result.exponent_text = ExponentText(options.format, result.pattern);
  } else if (x.datum.kind == formats::DecimalKind::kFinite) {
    result.exponent_text = std::to_string(x.exponent_field) + ", quantum " + std::to_string(x.datum.exponent);
  } else {
    result.exponent_text = "-";
  }
  return result;
}

std::string ExplanationLines(const Inspection& inspection) { return formats::ExplanationLines(inspection.explanation); }

// Only the two neighbour fields become step buttons.
Shown ShownAs(const ExplanationField& field) {
  if (field.name == "next_down") return Shown::kStepDown;
  if (field.name == "next_up") return Shown::kStepUp;
  return Shown::kText;
}

// Empty when there is no value or the explanation lacks the field. exponent_field shows Inspect's
// text in place of FieldText's.
std::string ShownText(const Inspection& inspection, const ExplanationField& field) {
  if (inspection.kind == TextKind::kEmpty || inspection.refused) return "";
  if (!formats::HasField(field, inspection.explanation)) return "";
  if (field.name == "exponent_field") return inspection.exponent_text;
  std::string text = formats::FieldText(field, inspection.explanation);
  if (field.name == "canonical" && inspection.explanation.canonical != inspection.pattern) {
    text += "; the pattern is not canonical";
  }
  return text;
}

// The bytes are put into the chosen order first, so the text reads back the same under these
// options.
std::string PatternInput(const Pattern& pattern, const Options& options) {
  return "0x" + formats::HexText(formats::Reorder(pattern, options.format, options.order), options.format);
}

// XOR with the position's bit, so flipping the same bit twice gives the pattern back.
Pattern FlipBit(const Pattern& pattern, int position) { return pattern ^ formats::Bit(position); }

// Decimal neighbours come from the explanation and may be nullopt; binary ones come from NextUp or
// NextDown of the pattern.
std::optional<Pattern> Neighbour(const Inspection& inspection, const Options& options, bool up) {
  if (inspection.kind == TextKind::kEmpty || inspection.refused) return std::nullopt;
  if (options.decimal) return up ? inspection.explanation.next_up : inspection.explanation.next_down;
  return up ? formats::NextUp(options.format, inspection.pattern)
            : formats::NextDown(options.format, inspection.pattern);
}

// Only pattern texts are rewritten, since a decimal names the same number in any format. The old
// pattern's exact value is read under `after`: if it is exact there, the result is the new
// pattern, so 1 as binary32 0x3F800000 becomes binary16 0x3C00. Otherwise the exact decimal text
// is returned, to be rounded when read. A refused text, or one without an exact value, stays as
// written.
std::string TextForFormat(std::string_view text, const Options& before, const Options& after) {
  if (KindOfText(text) != TextKind::kPattern) return std::string(text);
  const Inspection old = Inspect(text, before);
  if (old.refused || !old.explanation.exact) return std::string(text);
  const std::string exact = formats::DecimalText(*old.explanation.exact);
  const Inspection now = Inspect(exact, after);
  if (!now.refused && now.explanation.rounding == formats::Rounding::kExact) return PatternInput(now.pattern, after);
  return exact;
}

}  // namespace quorvel::inspector
