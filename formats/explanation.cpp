/*
 * Turns a user's text into an Explanation of one value in a format, or into a Refusal that
 * WhyRefused turns into words. Each input is first tried as a 0x pattern, which is decoded as it
 * stands. If the text has no 0x prefix, it is read as a decimal and rounded into the format.
 * Explain handles binary formats and hands decimal formats to ExplainDecimal, which borrows the
 * same-width binary format for pattern parsing and byte orders. The out object is reused from call
 * to call: each field is either overwritten or reset, and the error's storage is kept alive
 * between rows.
 */
#include "formats/explanation.h"

#include "formats/decimal_encoding.h"
#include "formats/decimal_text.h"
#include "formats/pattern_to_decimal.h"

namespace quorvel::formats {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // Because a non-blank character was found, find_last_not_of also succeeds, and the length is at
  // least 1.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string_view RefusalText(const Refusal& refusal) {
  switch (refusal.kind) {
    case Refusal::Kind::kNone: return "";
    case Refusal::Kind::kNotANumberOrPattern: return "not a number or pattern";
    case Refusal::Kind::kNotRepresentable: return "not representable";
  }
  return "";
}

std::string RefusalReason(const Refusal& refusal) {
  // This kind arises only when Round gives nullopt, which happens only for a NaN into a format
  // without NaN.
  if (refusal.kind == Refusal::Kind::kNotRepresentable) return FormatName(refusal.format) + " has no NaN";
  return std::string(RefusalText(refusal));
}

std::string WhyRefused(const Refusal& refusal, std::string_view text) {
  // Only pattern and decimal read failures get a detailed message here, and the decimal reader's
  // error code is not put into words.
  if (refusal.kind != Refusal::Kind::kNotANumberOrPattern) return RefusalReason(refusal);
  const Format& format = refusal.format;
  const std::string name =
      refusal.decimal_format ? std::string(DecimalFormatName(*refusal.decimal_format)) : FormatName(format);
  const auto wanted = static_cast<std::size_t>(format.hex_digits());
  const std::string_view trimmed = Trimmed(text);
  const bool pattern = trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X');
  // A text that would be a pattern but has blanks around it gets this message before any digit
  // error.
  if (pattern && trimmed.size() != text.size()) return "a pattern takes no blanks around it";
  switch (refusal.pattern) {
    // refusal.at indexes the untrimmed text, as the pattern reader reported it.
    case PatternError::kNotAHexDigit: return "'" + std::string(1, text[refusal.at]) + "' is not a hex digit";
    case PatternError::kDigitCount:
      // For example, with 8 wanted and 6 read this says "has 8 hex digits, not 6".
      return "a " + name + " pattern has " + std::to_string(wanted) + " hex digit" + (wanted == 1 ? "" : "s") +
             ", not " + std::to_string(refusal.digits);
    case PatternError::kBitsAboveWidth:
      return "the bits above the " + std::to_string(format.total_bits()) + " of " + name + " must be 0";
    case PatternError::kNone:
    case PatternError::kNoPrefix: break;
  }
  // This also covers kNoPrefix, the case where the text was neither a pattern nor a decimal. With
  // four hex digits the hint ends in "0xHHHH".
  return "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0x" + std::string(wanted, 'H');
}

namespace {

// A decimal as the binary formats' texts hold one: the datum's value, without its quantum.
void SetValue(Decimal& out, const DecimalValue& value) {
  switch (value.kind) {
    case DecimalKind::kFinite:
      // Finite values carry only their coefficient and exponent, so the quantum is not kept apart
      // from the value.
      detail::SetNumber(out, value.negative, CoefficientText(value.coefficient), value.exponent);
      return;
    case DecimalKind::kInfinity: out.kind = Decimal::Kind::kInfinity; break;
    case DecimalKind::kQuietNaN:
    // Both NaN kinds map to the one NaN kind of Decimal, so the signalling distinction is lost.
    case DecimalKind::kSignallingNaN: out.kind = Decimal::Kind::kNaN; break;
  }
  out.negative = value.negative;
}

// The refusal of a text that begins 0x but is no pattern: the reader's reason, where it stopped and the
// digits it read, which WhyRefused puts into words.
void RefuseAsPattern(const PatternRead& read, Refusal& refusal) {
  refusal.kind = Refusal::Kind::kNotANumberOrPattern;
  refusal.pattern = read.error;
  refusal.at = read.at;
  refusal.digits = read.digits;
}

std::optional<Pattern> Encoded(const DecimalFormat& format, const std::optional<DecimalValue>& value) {
  // This passes on the nullopt of NextDown or NextUp, which marks a missing neighbour.
  if (!value) return std::nullopt;
  return Encode(format, *value);
}

Refusal ExplainDecimal(std::string_view text, const ExplainOptions& options, Explanation& out) {
  const DecimalFormat& decimal = *options.decimal;
  Refusal refusal;
  // The binary format of equal width supplies the digit count for ParsePattern and the width for
  // Reorder.
  refusal.format = SameWidthFormat(decimal);
  refusal.decimal_format = decimal;
  const Format& f = refusal.format;
  out.rounding.reset();
  bool has_error = false;  // the error's room is kept for the next row that has one
  // A pattern is taken as it is, with no rounding, so out.rounding stays empty.
  if (const PatternRead read = ParsePattern(text, f, options.order)) {
    out.pattern = read->pattern;
    out.datum = Decode(decimal, out.pattern);
  } else if (read.error != PatternError::kNoPrefix) {
    RefuseAsPattern(read, refusal);
    return refusal;
  } else if (const std::optional<DecimalInput> input = ParseDecimalInput(text)) {
    const DecimalRounded rounded = Round(decimal, *input, options.rounding, options.saturate);
    out.pattern = rounded.pattern;
    out.datum = rounded.value;
    out.rounding = rounded.rounding;
    // Only a finite input with a finite, valid result has a rounding error that can be measured.
    if (input->decimal.kind == Decimal::Kind::kNumber && rounded.rounding != Rounding::kOverflow &&
        rounded.rounding != Rounding::kInvalid) {
      if (!out.error) out.error.emplace();
      has_error = ErrorDecimal(rounded.value, input->decimal, *out.error);
    }
  } else {
    // The decimal reader says why; a text it reads but ParseDecimalInput does not has no digits.
    const DecimalRead number = ParseStrictDecimal(text);
    refusal.kind = Refusal::Kind::kNotANumberOrPattern;
    // If the strict reader accepts the text, the only remaining cause is a lack of digits,
    // reported at position 0.
    refusal.decimal = number ? DecimalError::kNoDigits : number.error;
    refusal.at = number ? 0 : number.at;
    return refusal;
  }

  // The error is reset only when this row set none, so an earlier row's error does not linger.
  if (!has_error) out.error.reset();
  const DecimalValue& datum = out.datum;
  const bool finite = datum.kind == DecimalKind::kFinite;
  out.format = f;
  out.decimal = decimal;
  // The datum is re-encoded here so that its canonical pattern can stand next to the pattern that
  // was read.
  out.canonical = Encode(decimal, datum);
  out.input.clear();
  out.input.append(text);
  // Every byte order is filled in for decimal formats, unlike in the binary path below.
  for (std::size_t i = 0; i < kByteOrders.size(); ++i) out.bytes[i] = Reorder(out.pattern, f, kByteOrders[i]);
  out.sign = datum.negative;
  out.exponent_field = finite ? static_cast<std::uint32_t>(BiasedExponent(decimal, datum)) : 0;
  out.fraction_field.reset();
  out.kind = ClassOf(decimal, datum);
  out.payload.reset();
  if (!out.exact) out.exact.emplace();
  SetValue(*out.exact, datum);
  out.shortest.reset();
  out.ulp.reset();
  if (finite) {
    out.ulp.emplace();
    // One ulp is 1 x 10^exponent at the datum's own exponent.
    detail::SetNumber(*out.ulp, false, "1", datum.exponent);
  }
  out.next_down = Encoded(decimal, NextDown(decimal, datum));
  out.next_up = Encoded(decimal, NextUp(decimal, datum));
  return refusal;
}

}  // namespace

Refusal Explain(std::string_view text, const ExplainOptions& options, Explanation& out) {
  if (options.decimal) return ExplainDecimal(text, options, out);
  out.decimal.reset();
  Refusal refusal;
  // binary64 is the default only for rounding decimals and for naming the format in refusals.
  refusal.format = options.format.value_or(kBinary64);
  const Format& f = refusal.format;
  out.rounding.reset();
  bool has_error = false;  // the error's room is kept for the next row that has one
  // options.format is passed through unresolved, so a pattern with no format given takes the
  // format the reader chooses from it.
  if (const PatternRead read = ParsePattern(text, options.format, options.order)) {
    out.format = read->format;
    out.pattern = read->pattern;
  } else if (read.error != PatternError::kNoPrefix) {
    // 0x first: a pattern or nothing.
    RefuseAsPattern(read, refusal);
    return refusal;
  } else if (const DecimalRead decimal = ParseStrictDecimal(text)) {
    const std::optional<Rounded> rounded = Round(f, *decimal, options.rounding, options.saturate);
    // Round gives no result only for a NaN into a format that has no NaN.
    if (!rounded) {
      refusal.kind = Refusal::Kind::kNotRepresentable;
      return refusal;
    }
    out.format = f;
    out.pattern = rounded->pattern;
    out.rounding = rounded->rounding;
    if (decimal->kind == Decimal::Kind::kNumber && rounded->rounding != Rounding::kOverflow &&
        rounded->rounding != Rounding::kInvalid) {
      if (!out.error) out.error.emplace();
      has_error = ErrorDecimal(f, out.pattern, *decimal, *out.error);
    }
  } else {
    refusal.kind = Refusal::Kind::kNotANumberOrPattern;
    refusal.decimal = decimal.error;
    refusal.at = decimal.at;
    return refusal;
  }

  if (!has_error) out.error.reset();
  const Format& format = out.format;
  const Pattern& pattern = out.pattern;
  const Fields fields = Decode(format, pattern);
  out.input.clear();
  out.input.append(text);
  for (std::size_t i = 0; i < kByteOrders.size(); ++i) {
    const ByteOrder order = kByteOrders[i];
    out.bytes[i].reset();
    // Byte forms are given only for whole-byte formats and the orders those formats define. The
    // other forms stay empty.
    if (format.whole_bytes() && IsDefined(order, format)) out.bytes[i] = Reorder(pattern, format, order);
  }
  out.sign.reset();
  if (format.sign) out.sign = fields.negative;
  out.exponent_field = fields.exponent;
  out.fraction_field.reset();
  if (format.fraction_bits > 0) out.fraction_field = fields.fraction;
  out.kind = fields.kind;
  out.payload.reset();
  // Only NaNs have a payload, and it is the fraction bits below the quiet bit.
  if (fields.kind == Class::kQuietNaN || fields.kind == Class::kSignallingNaN) {
    // The quiet bit is not payload, nor is x87's integer bit, which every x87 NaN has set.
    out.payload = fields.fraction & LowMask(format.trailing_bits() - 1);
  }
  // ValueDecimals fills in the exact value, the shortest decimal and the ulp together.
  ValueDecimals(format, pattern, out.exact, out.shortest, out.ulp);
  out.next_down = NextDown(format, pattern);
  out.next_up = NextUp(format, pattern);
  return refusal;
}

}  // namespace quorvel::formats
