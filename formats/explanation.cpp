#include "formats/explanation.h"

#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"

namespace quorvel::formats {
namespace {

constexpr std::string_view kNone = "-";

// Cleared, then appended to: assign's path for a text that may overlap the string's own is where GCC
// 12, inlining across files, sees a copy of over 2^63 bytes that cannot happen.
void Set(std::string& to, std::string_view value) {
  to.clear();
  to.append(value);
}
// Hex digits into the string's own room.
void SetHex(std::string& to, const Pattern& value, int digits) {
  to.resize(static_cast<std::size_t>(digits));
  WriteHexDigits(value, digits, to.data());
}
void Set(std::string& to, const Format& format, const std::optional<Pattern>& pattern) {
  if (pattern) {
    SetHex(to, *pattern, format.hex_digits());
  } else {
    Set(to, kNone);
  }
}

}  // namespace

std::array<const std::string*, kExplanationValues> Values(const Explanation& x) {
  return {&x.format,   &x.input,          &x.pattern,        &x.bytes_abcd, &x.bytes_dcba, &x.bytes_badc, &x.bytes_cdab,
          &x.sign,     &x.exponent_field, &x.fraction_field, &x.kind,       &x.payload,    &x.exact,      &x.shortest,
          &x.next_down, &x.next_up,       &x.ulp,            &x.rounding,   &x.error};
}

std::string_view RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone: return "";
    case Refusal::kNotANumberOrPattern: return "not a number or pattern";
    case Refusal::kNotRepresentable: return "not representable";
  }
  return "";
}

Refusal Explain(std::string_view text, const ExplainOptions& options, Explanation& out) {
  Format f;
  Pattern pattern;
  Set(out.rounding, kNone);
  Set(out.error, kNone);
  if (const std::optional<PatternText> read = ParsePattern(text, options.format, options.order)) {
    f = read->format;
    pattern = read->pattern;
  } else if (const std::optional<Decimal> decimal = ParseDecimal(text)) {
    f = options.format.value_or(kBinary64);
    const std::optional<Rounded> rounded = Round(f, *decimal, options.rounding, options.saturate);
    if (!rounded) return Refusal::kNotRepresentable;
    pattern = rounded->pattern;
    Set(out.rounding, RoundingName(rounded->rounding));
    if (decimal->kind == Decimal::Kind::kNumber && rounded->rounding != Rounding::kOverflow &&
        rounded->rounding != Rounding::kInvalid) {
      if (std::optional<std::string> error = ErrorText(f, pattern, *decimal)) out.error = std::move(*error);
    }
  } else {
    return Refusal::kNotANumberOrPattern;
  }

  const Fields fields = Decode(f, pattern);
  out.format = FormatName(f);
  Set(out.input, text);
  SetHex(out.pattern, pattern, f.hex_digits());
  std::string* const orders[] = {&out.bytes_abcd, &out.bytes_dcba, &out.bytes_badc, &out.bytes_cdab};
  for (std::size_t i = 0; i < kByteOrders.size(); ++i) {
    const ByteOrder order = kByteOrders[i];
    if (f.whole_bytes() && IsDefined(order, f)) {
      SetHex(*orders[i], Reorder(pattern, f, order), f.hex_digits());
    } else {
      Set(*orders[i], kNone);
    }
  }
  Set(out.sign, !f.sign ? kNone : fields.negative ? "1" : "0");
  out.exponent_field = std::to_string(fields.exponent);
  const int fraction_digits = (f.fraction_bits + 3) / 4;
  if (f.fraction_bits == 0) {
    Set(out.fraction_field, kNone);
  } else {
    SetHex(out.fraction_field, fields.fraction, fraction_digits);
  }
  Set(out.kind, ClassName(fields.kind));
  if (fields.kind == Class::kQuietNaN || fields.kind == Class::kSignallingNaN) {
    // The quiet bit is not payload, nor is x87's integer bit, which every x87 NaN has set.
    SetHex(out.payload, fields.fraction & LowMask(f.trailing_bits() - 1), fraction_digits);
  } else {
    Set(out.payload, kNone);
  }
  ValueTexts(f, pattern, out.exact, out.shortest, out.ulp, kNone);
  Set(out.next_down, f, NextDown(f, pattern));
  Set(out.next_up, f, NextUp(f, pattern));
  return Refusal::kNone;
}

}  // namespace quorvel::formats
