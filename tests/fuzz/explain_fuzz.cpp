// The formats module on any text and any pattern of a spread of formats, in every rounding mode,
// saturating or not. Properties: an explanation never breaks its shape; decimal -> pattern -> exact ->
// pattern comes back exactly; the shortest text reads back to the same pattern; next_up(next_down(x))
// == x and the reverse where defined; a directed mode's result lies on its side of the decimal (the
// sign of the exact error), save under the smallest value of a format without zero; a negated decimal
// rounds to the negated pattern under the mirrored mode; saturating, a number never gives infinity or
// NaN; byte orders undo themselves.
// Input: [format][byte order | mode << 2 | saturate << 5][kind][data...]; kind bit 0 set: data is a
// text, else a pattern.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_to_pattern.h"
#include "formats/explanation.h"
#include "formats/format_model.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel::formats;

// The first sixteen keep the places older corpus files chose them by; the seventeenth is "no format".
constexpr Format kFormats[] = {kBinary16, kBfloat16, kBinary32, kBinary64, kX87, kBinary128,
                               Ieee(5, 2), Ieee(4, 3), Ieee(3, 4), Ieee(2, 5), Ieee(6, 1), Ieee(8, 15),
                               Ieee(2, 13), Ieee(15, 48), Ieee(2, 125), Ieee(11, 36)};
constexpr Format kNewerFormats[] = {kE4M3Fn, kE4M3Fnuz, kE5M2Fnuz, kE4M3B11Fnuz, kE8M0Fnu, kE3M2Fn, kE2M3Fn,
                                    kE2M1Fn, kTf32, kBinary256, Ieee(16, 143), Ieee(7, 0), Ieee(2, 1), Ieee(5, 3)};
constexpr std::size_t kCount = std::size(kFormats), kNewerCount = std::size(kNewerFormats);
constexpr RoundingMode kModes[] = {RoundingMode::kNearestEven, RoundingMode::kNearestAway, RoundingMode::kTowardZero,
                                   RoundingMode::kUp, RoundingMode::kDown};

std::string Hex(const Format& f, const Pattern& p) { return HexText(p, f); }

// The pattern a value reads back as: x87 pseudo-subnormals read back as the normal of their value.
Pattern Canonical(const Format& f, const Pattern& p) {
  return Decode(f, p).kind == Class::kPseudoSubnormal ? p | Bit(f.fraction_bits) : p;
}

Pattern ReadBack(const Format& f, const std::string& text, Rounding* rounding = nullptr) {
  const std::optional<Decimal> d = ParseDecimal(text);
  FUZZ_CHECK(d.has_value(), "%s: printed text '%s' does not read", FormatName(f).c_str(), text.c_str());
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
    const std::optional<PatternText> read = ParsePattern("0x" + Hex(f, swapped), f, order);
    FUZZ_CHECK(read && read->pattern == p, "%s: order %d does not read back", Hex(f, p).c_str(), static_cast<int>(order));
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
  if (Explain(text, options, x) != Refusal::kNone) return;
  for (const std::string* value : Values(x)) {
    FUZZ_CHECK(!value->empty(), "an empty value for '%.*s'", int(text.size()), text.data());
  }
  const Format f = FormatNamed(x.format).value();
  FUZZ_CHECK(x.pattern.size() == static_cast<std::size_t>(f.hex_digits()), "pattern %s", x.pattern.c_str());

  const std::optional<Decimal> d = ParseDecimal(text);
  if (!d || d->kind != Decimal::Kind::kNumber) return;
  const Rounded r = Round(f, *d, options.rounding, options.saturate).value();
  if (r.rounding == Rounding::kInvalid) return;
  FUZZ_CHECK((r.rounding == Rounding::kExact) == (x.error == "0"), "rounding %s with error %s", x.rounding.c_str(),
             x.error.c_str());
  const Class kind = Decode(f, r.pattern).kind;
  if (options.saturate) {
    FUZZ_CHECK(!IsNaN(kind) && kind != Class::kInfinity, "%s saturating '%.*s' gave %s", FormatName(f).c_str(),
               int(text.size()), text.data(), Hex(f, r.pattern).c_str());
  }
  if (r.rounding == Rounding::kOverflow) return;
  CheckPattern(f, r.pattern);
  // No error text only for a decimal millions of places below a result rounded away from zero.
  const bool no_error = x.error == "-";
  if (no_error) {
    FUZZ_CHECK(r.rounding == Rounding::kUnderflow && d->exponent < -kErrorReach, "no error for '%.*s' in %s",
               int(text.size()), text.data(), FormatName(f).c_str());
  }
  // A directed mode's result lies on its side: the error's sign. Not under the smallest value of a
  // format without zero, which stands for all below it in every mode.
  const bool under_smallest = !f.subnormals && r.rounding == Rounding::kUnderflow;
  const bool error_negative = x.error.starts_with('-');
  const bool error_zero = x.error == "0" || x.error == "-0";
  const bool below_value = error_negative || error_zero, above_value = !error_negative || error_zero;
  switch (no_error || under_smallest ? RoundingMode::kNearestEven : options.rounding) {
    case RoundingMode::kUp: FUZZ_CHECK(above_value, "up below the value: %s", x.error.c_str()); break;
    case RoundingMode::kDown: FUZZ_CHECK(below_value, "down above the value: %s", x.error.c_str()); break;
    case RoundingMode::kTowardZero:
      FUZZ_CHECK(d->negative ? above_value : below_value, "toward zero away from zero: %s", x.error.c_str());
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
  data += 3;
  size -= 3;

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
