// The nineteen values of one text, in the order quorvel-cli explain prints them.
#include "formats/exact_arithmetic.h"
#include "formats/ieee_formats.h"

namespace quorvel::formats {
namespace {

std::string_view RoundingName(Rounding rounding) {
  switch (rounding) {
    case Rounding::kExact: return "exact";
    case Rounding::kRounded: return "rounded";
    case Rounding::kUnderflow: return "underflow";
    case Rounding::kOverflow: return "overflow";
  }
  return "-";
}

constexpr std::string_view kNone = "-";

}  // namespace

std::optional<Explanation> Explain(std::string_view text, std::optional<Format> format, ByteOrder order) {
  Format f;
  Pattern pattern;
  std::string rounding(kNone), error(kNone);
  if (const std::optional<PatternText> read = ParsePattern(text, format, order)) {
    f = read->format;
    pattern = read->pattern;
  } else if (const std::optional<Decimal> decimal = ParseDecimal(text)) {
    f = format.value_or(kBinary64);
    const Rounded rounded = Round(f, *decimal);
    pattern = rounded.pattern;
    rounding = RoundingName(rounded.rounding);
    if (decimal->kind == Decimal::Kind::kNumber && rounded.rounding != Rounding::kOverflow) {
      error = ErrorText(f, pattern, *decimal);
    }
  } else {
    return std::nullopt;
  }

  const Fields fields = Decode(f, pattern);
  const int bytes = f.bytes();
  const int fraction_digits = (f.fraction_bits + 3) / 4;
  std::string payload(kNone);
  if (fields.kind == Class::kQuietNaN || fields.kind == Class::kSignallingNaN) {
    // The quiet bit is not payload, nor is x87's integer bit, which every x87 NaN has set.
    const int trailing = f.precision() - 1;
    payload = detail::HexDigits(fields.fraction & detail::LowMask(trailing - 1), fraction_digits);
  }
  auto bytes_in = [&](ByteOrder o) { return IsDefined(o, bytes) ? HexText(Reorder(pattern, bytes, o), bytes) : std::string(kNone); };
  auto hex_or_none = [&](std::optional<Pattern> p) { return p ? HexText(*p, bytes) : std::string(kNone); };
  const std::string none(kNone);

  return Explanation{
      FormatName(f),
      std::string(text),
      HexText(pattern, bytes),
      bytes_in(ByteOrder::kABCD),
      bytes_in(ByteOrder::kDCBA),
      bytes_in(ByteOrder::kBADC),
      bytes_in(ByteOrder::kCDAB),
      fields.negative ? "1" : "0",
      std::to_string(fields.exponent),
      detail::HexDigits(fields.fraction, fraction_digits),
      std::string(ClassName(fields.kind)),
      payload,
      ExactText(f, pattern).value_or(none),
      ShortestText(f, pattern).value_or(none),
      hex_or_none(NextDown(f, pattern)),
      hex_or_none(NextUp(f, pattern)),
      UlpText(f, pattern).value_or(none),
      rounding,
      error,
  };
}

}  // namespace quorvel::formats
