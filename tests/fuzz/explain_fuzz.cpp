// The formats module on any text and any pattern of a spread of formats, in every rounding mode,
// saturating or not. Properties: an explanation never breaks its shape; decimal -> pattern -> exact ->
// pattern comes back exactly; the shortest text reads back to the same pattern; next_up(next_down(x))
// == x and the reverse where defined; a directed mode's result lies on its side of the decimal (the
// sign of the exact error), save under the smallest value of a format without zero; a negated decimal
// rounds to the negated pattern under the mirrored mode; saturating, a number never gives infinity or
// NaN; byte orders undo themselves.
// A decimal format's explanation: its shape, its shortest text read back to its canonical pattern
// exactly, and the canonical pattern explained as the same datum.
// Input: [format][byte order | mode << 2 | saturate << 5 | decimal << 6][kind][data...]; kind bit 0
// set: data is a text, else a pattern; with the decimal bit the format is one of the six decimal ones.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_format.h"
#include "formats/decimal_to_pattern.h"
#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/format_model.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel::formats;

// The first sixteen keep the places older corpus files chose them by; the seventeenth is "no format".
constexpr Format kFormats[] = {kBinary16,   kBfloat16,    kBinary32,    kBinary64,   kX87,       kBinary128,
                               Ieee(5, 2),  Ieee(4, 3),   Ieee(3, 4),   Ieee(2, 5),  Ieee(6, 1), Ieee(8, 15),
                               Ieee(2, 13), Ieee(15, 48), Ieee(2, 125), Ieee(11, 36)};
constexpr Format kNewerFormats[] = {kE4M3Fn, kE4M3Fnuz, kE5M2Fnuz,  kE4M3B11Fnuz,  kE8M0Fnu,   kE3M2Fn,    kE2M3Fn,
                                    kE2M1Fn, kTf32,     kBinary256, Ieee(16, 143), Ieee(7, 0), Ieee(2, 1), Ieee(5, 3)};
constexpr DecimalFormat kDecimalFormats[] = {kDecimal32,    kDecimal64,    kDecimal128,
                                             kDecimal32Dpd, kDecimal64Dpd, kDecimal128Dpd};
constexpr std::size_t kCount = std::size(kFormats), kNewerCount = std::size(kNewerFormats);
constexpr RoundingMode kModes[] = {RoundingMode::kNearestEven, RoundingMode::kNearestAway, RoundingMode::kTowardZero,
                                   RoundingMode::kUp, RoundingMode::kDown};

std::string Hex(const Format& f, const Pattern& p) { return HexText(p, f); }

// The pattern a value reads back as: x87 pseudo-subnormals read back as the normal of their value.
Pattern Canonical(const Format& f, const Pattern& p) {
  return Decode(f, p).kind == Class::kPseudoSubnormal ? p | Bit(f.fraction_bits) : p;
}

Pattern ReadBack(const Format& f, const std::string& text, Rounding* rounding = nullptr) {
  const DecimalRead d = ParseStrictDecimal(text);
  FUZZ_CHECK(static_cast<bool>(d), "%s: printed text '%s' does not read", FormatName(f).c_str(), text.c_str());
  const std::optional<Rounded> r = Round(f, *d);
  FUZZ_CHECK(r.has_value(), "%s: '%s' has no pattern", FormatName(f).c_str(), text.c_str());
  if (rounding) *rounding = r->rounding;
  return r->pattern;
}

void CheckPattern(const Format& f, const Pattern& p) {
  const Fields fields = Decode(f, p);
  for (ByteOrder order : kByteOrders) {
    if (!IsDefined(order, f)) continue;
    const Pattern swapped = Reorder(p, f, order);
    FUZZ_CHECK(Reorder(swapped, f, order) == p, "%s: order %d does not undo itself", Hex(f, p).c_str(),
               static_cast<int>(order));
    const PatternRead read = ParsePattern("0x" + Hex(f, swapped), f, order);
    FUZZ_CHECK(read && read->pattern == p, "%s: order %d does not read back", Hex(f, p).c_str(),
               static_cast<int>(order));
  }
  const bool has_value = fields.kind != Class::kInvalid && !IsNaN(fields.kind) && fields.kind != Class::kInfinity;
  if (!has_value) return;

  const Pattern canonical = Canonical(f, p);
  Rounding rounding;
  const std::string exact = ExactText(f, p).value();
  const Pattern back = ReadBack(f, exact, &rounding);
  // A zero reads back as itself, save e8m0fnu, which has none (its 0 is invalid, never printed).
  FUZZ_CHECK(back == canonical && rounding == Rounding::kExact, "%s %s: exact %s does not read back exactly",
             FormatName(f).c_str(), Hex(f, p).c_str(), exact.c_str());
  const std::string shortest = ShortestText(f, p).value();
  FUZZ_CHECK(ReadBack(f, shortest) == canonical, "%s %s: shortest %s reads back as %s", FormatName(f).c_str(),
             Hex(f, p).c_str(), shortest.c_str(), Hex(f, ReadBack(f, shortest)).c_str());
  FUZZ_CHECK(shortest.size() <= exact.size() + 1, "%s: shortest %s longer than exact %s", Hex(f, p).c_str(),
             shortest.c_str(), exact.c_str());

  const bool negative_zero = fields.kind == Class::kZero && fields.negative;
  const bool positive_zero = fields.kind == Class::kZero && !fields.negative;
  // Without -0, +0 is where both -smallest steps up and +smallest steps down to.
  const bool shared_zero = fields.kind == Class::kZero && !f.negative_zero();
  if (const std::optional<Pattern> down = NextDown(f, p); down && !positive_zero && !shared_zero) {
    const std::optional<Pattern> up_again = NextUp(f, *down);
    FUZZ_CHECK(up_again && *up_again == canonical, "%s %s: next_up(next_down) is %s", FormatName(f).c_str(),
               Hex(f, p).c_str(), up_again ? Hex(f, *up_again).c_str() : "-");
  }
  if (const std::optional<Pattern> up = NextUp(f, p); up && !negative_zero && !shared_zero) {
    const std::optional<Pattern> down_again = NextDown(f, *up);
    FUZZ_CHECK(down_again && *down_again == canonical, "%s %s: next_down(next_up) is %s", FormatName(f).c_str(),
               Hex(f, p).c_str(), down_again ? Hex(f, *down_again).c_str() : "-");
  }
}

RoundingMode Mirrored(RoundingMode mode) {
  if (mode == RoundingMode::kUp) return RoundingMode::kDown;
  if (mode == RoundingMode::kDown) return RoundingMode::kUp;
  return mode;
}

void CheckText(const ExplainOptions& options, std::string_view text) {
  Explanation x;
  const Refusal refusal = Explain(text, options, x);
  // A refusal names the reason of the one reader that applies, and only that.
  FUZZ_CHECK(!refusal.refused() || refusal.kind == Refusal::Kind::kNotRepresentable ||
                 (refusal.pattern != PatternError::kNone) != (refusal.decimal != DecimalError::kNone),
             "refusal of '%.*s' without one reason", int(text.size()), text.data());
  if (refusal.refused()) return;
  for (const ExplanationField& field : kExplanationFields) {
    FUZZ_CHECK(!FieldText(field, x).empty(), "an empty %.*s for '%.*s'", int(field.name.size()), field.name.data(),
               int(text.size()), text.data());
  }
  const Format f = x.format;
  FUZZ_CHECK(x.pattern == (x.pattern & LowMask(f.total_bits())), "pattern %s", Hex(f, x.pattern).c_str());
  // A row keeps its 19 fields whatever blanks the text has around it.
  std::string row;
  AppendExplanationRow(row, x);
  FUZZ_CHECK(static_cast<std::size_t>(std::count(row.begin(), row.end(), '\t')) == kBinaryExplanationValues - 1,
             "row of '%.*s': %s", int(text.size()), text.data(), row.c_str());

  const DecimalRead d = ParseStrictDecimal(text);
  if (!d || d->kind != Decimal::Kind::kNumber) return;
  const Rounded r = Round(f, *d, options.rounding, options.saturate).value();
  if (r.rounding == Rounding::kInvalid) return;
  const std::string error = FieldText(*FieldNamed("error"), x);
  FUZZ_CHECK((r.rounding == Rounding::kExact) == (error == "0"), "rounding %s with error %s",
             std::string(RoundingName(r.rounding)).c_str(), error.c_str());
  const Class kind = Decode(f, r.pattern).kind;
  if (options.saturate) {
    FUZZ_CHECK(!IsNaN(kind) && kind != Class::kInfinity, "%s saturating '%.*s' gave %s", FormatName(f).c_str(),
               int(text.size()), text.data(), Hex(f, r.pattern).c_str());
  }
  if (r.rounding == Rounding::kOverflow) return;
  CheckPattern(f, r.pattern);
  // No error only for a decimal millions of places below a result rounded away from zero: an
  // underflow, or a plain rounding where the smallest value above zero is normal (e7m0).
  const bool no_error = !x.error;
  if (no_error) {
    FUZZ_CHECK(r.rounding != Rounding::kExact && kind != Class::kZero && d->exponent < -kErrorReach,
               "no error for '%.*s' in %s", int(text.size()), text.data(), FormatName(f).c_str());
  }
  // A directed mode's result lies on its side: the error's sign. Not under the smallest value of a
  // format without zero, which stands for all below it in every mode.
  const bool under_smallest = !f.subnormals && r.rounding == Rounding::kUnderflow;
  const bool error_negative = error.starts_with('-');
  const bool error_zero = error == "0" || error == "-0";
  const bool below_value = error_negative || error_zero, above_value = !error_negative || error_zero;
  switch (no_error || under_smallest ? RoundingMode::kNearestEven : options.rounding) {
    case RoundingMode::kUp: FUZZ_CHECK(above_value, "up below the value: %s", error.c_str()); break;
    case RoundingMode::kDown: FUZZ_CHECK(below_value, "down above the value: %s", error.c_str()); break;
    case RoundingMode::kTowardZero:
      FUZZ_CHECK(d->negative ? above_value : below_value, "toward zero away from zero: %s", error.c_str());
      break;
    default: break;
  }
  // Rounding is symmetric: the negated text gives the negated pattern under the mirrored mode, where
  // the format has a sign and the result is no zero that has lost it.
  if (!f.sign || Decode(f, r.pattern).kind == Class::kZero) return;
  Decimal negated = *d;
  negated.negative = !negated.negative;
  const Pattern sign = Bit(f.total_bits() - 1);
  const Rounded mirrored = Round(f, negated, Mirrored(options.rounding), options.saturate).value();
  FUZZ_CHECK(mirrored.pattern == (r.pattern ^ sign), "negating '%.*s' in %s", int(text.size()), text.data(),
             FormatName(f).c_str());
}

// The values of an explanation that tell its datum.
std::string DatumValues(const Explanation& x) {
  std::string values;
  for (const char* name : {"sign", "exponent_field", "fraction_field", "class", "payload", "exact", "shortest",
                           "next_down", "next_up", "ulp", "quantum", "canonical"}) {
    values += FieldText(*FieldNamed(name), x) + "\t";
  }
  return values;
}

void CheckDecimal(const ExplainOptions& options, std::string_view text) {
  const DecimalFormat& f = *options.decimal;
  const std::string name(DecimalFormatName(f));
  Explanation x;
  const Refusal refusal = Explain(text, options, x);
  FUZZ_CHECK(!refusal.refused() || (refusal.pattern != PatternError::kNone) != (refusal.decimal != DecimalError::kNone),
             "%s: refusal of '%.*s' without one reason", name.c_str(), int(text.size()), text.data());
  if (refusal.refused()) return;
  FUZZ_CHECK(x.decimal == f && FieldText(*FieldNamed("format"), x) == name, "%s: explained as another format",
             name.c_str());
  for (const ExplanationField& field : kExplanationFields) {
    FUZZ_CHECK(!FieldText(field, x).empty(), "%s: an empty %.*s for '%.*s'", name.c_str(), int(field.name.size()),
               field.name.data(), int(text.size()), text.data());
  }
  std::string row;
  AppendExplanationRow(row, x);
  FUZZ_CHECK(static_cast<std::size_t>(std::count(row.begin(), row.end(), '\t')) == kExplanationValues - 1,
             "%s: row of '%.*s': %s", name.c_str(), int(text.size()), text.data(), row.c_str());
  const Format width = SameWidthFormat(f);
  FUZZ_CHECK(x.pattern == (x.pattern & LowMask(width.total_bits())), "%s: pattern %s", name.c_str(),
             Hex(width, x.pattern).c_str());

  // The canonical pattern is the same datum, and canonical.
  const std::string canonical = "0x" + Hex(width, x.canonical);
  ExplainOptions as_written = options;
  as_written.order = ByteOrder::kABCD;
  Explanation again;
  FUZZ_CHECK(!Explain(canonical, as_written, again).refused(), "%s: %s refused", name.c_str(), canonical.c_str());
  FUZZ_CHECK(again.canonical == x.canonical && DatumValues(again) == DatumValues(x),
             "%s: %s is another datum than %.*s", name.c_str(), canonical.c_str(), int(text.size()), text.data());
  // The shortest text reads back exactly, quantum and all.
  const std::string shortest = FieldText(*FieldNamed("shortest"), x);
  as_written.rounding = RoundingMode::kNearestEven;
  as_written.saturate = false;
  FUZZ_CHECK(!Explain(shortest, as_written, again).refused(), "%s: shortest %s refused", name.c_str(),
             shortest.c_str());
  FUZZ_CHECK(again.pattern == x.canonical && again.rounding == Rounding::kExact, "%s: shortest %s reads back as %s",
             name.c_str(), shortest.c_str(), Hex(width, again.pattern).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t pick = data[0] % (kCount + 1 + kNewerCount);
  ExplainOptions options;
  if (pick < kCount) options.format = kFormats[pick];
  if (pick > kCount) options.format = kNewerFormats[pick - kCount - 1];
  options.order = kByteOrders[data[1] % kByteOrders.size()];
  options.rounding = kModes[(data[1] >> 2 & 7) % std::size(kModes)];
  options.saturate = (data[1] & 0x20) != 0;
  if (options.format && !IsDefined(options.order, *options.format)) options.order = ByteOrder::kABCD;
  const bool is_text = (data[2] & 1) != 0;
  const bool decimal = (data[1] & 0x40) != 0;
  data += 3;
  size -= 3;

  if (decimal) {
    options.format.reset();
    options.decimal = kDecimalFormats[(data - 3)[0] % std::size(kDecimalFormats)];
    if (is_text) {
      CheckDecimal(options, std::string_view(reinterpret_cast<const char*>(data), size));
      return 0;
    }
    const Format width = SameWidthFormat(*options.decimal);
    Pattern p = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, Pattern::kBits / 8); ++i) p = p << 8 | Pattern{data[i]};
    CheckDecimal(options, "0x" + Hex(width, p & LowMask(width.total_bits())));
    return 0;
  }

  if (is_text) {
    CheckText(options, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  const Format f = options.format.value_or(kBinary64);
  Pattern p = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, Pattern::kBits / 8); ++i) p = p << 8 | Pattern{data[i]};
  CheckPattern(f, p & LowMask(f.total_bits()));
  return 0;
}
