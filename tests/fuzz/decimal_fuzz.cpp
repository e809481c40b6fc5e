// The decimal formats' reader and decoder on any text and any pattern, in each of the six formats and
// five rounding modes, saturating or not. Properties: decode(encode(x)) == x and the canonical pattern
// is canonical and stays so; the same datum encodes in the other encoding and decodes back; a datum's
// scientific string reads back exactly to its canonical pattern (text -> pattern -> scientific string
// -> pattern is stable); a text's result decodes to the value Round gives; the error is 0 exactly when
// nothing was rounded, and a directed mode's result lies on its side of the text; a negated text rounds
// to the negated datum under the mirrored mode; nextDown undoes nextUp.
// Input: [format][mode | saturate << 3][kind][data...]; kind bit 0 set: data is a text, else its first
// 16 bytes are a pattern, least significant first.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_text.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel::formats;

constexpr DecimalFormat kFormats[] = {kDecimal32,    kDecimal64,    kDecimal128,
                                      kDecimal32Dpd, kDecimal64Dpd, kDecimal128Dpd};
constexpr RoundingMode kModes[] = {RoundingMode::kNearestEven, RoundingMode::kNearestAway, RoundingMode::kTowardZero,
                                   RoundingMode::kUp, RoundingMode::kDown};

std::string Hex(const DecimalFormat& f, const Pattern& p) { return HexText(p, SameWidthFormat(f)); }
const char* Name(const DecimalFormat& f) { return DecimalFormatName(f).data(); }

DecimalFormat OtherEncoding(DecimalFormat f) {
  f.encoding = f.encoding == DecimalEncoding::kBid ? DecimalEncoding::kDpd : DecimalEncoding::kBid;
  return f;
}

// The same number: equal once trailing zeros are gone from both coefficients (any zeros are equal).
bool SameNumber(DecimalValue a, DecimalValue b) {
  if (a.kind != DecimalKind::kFinite || b.kind != DecimalKind::kFinite) return a == b;
  if (a.coefficient == 0 || b.coefficient == 0) return a.coefficient == b.coefficient;
  for (DecimalValue* v : {&a, &b}) {
    while (v->coefficient % 10 == 0) {
      v->coefficient /= 10;
      ++v->exponent;
    }
  }
  return a.negative == b.negative && a.coefficient == b.coefficient && a.exponent == b.exponent;
}

// The datum's scientific string read back: exactly the canonical pattern, nothing rounded.
void CheckReadsBack(const DecimalFormat& f, const DecimalValue& v) {
  const std::string text = ScientificText(v);
  const std::optional<DecimalInput> input = ParseDecimalInput(text);
  FUZZ_CHECK(input.has_value(), "%s: '%s' does not read", Name(f), text.c_str());
  const DecimalRounded back = Round(f, *input);
  FUZZ_CHECK(back.value == v && back.rounding == Rounding::kExact, "%s: '%s' reads back as %s (%s)", Name(f),
             text.c_str(), ScientificText(back.value).c_str(), RoundingName(back.rounding).data());
}

void CheckPattern(const DecimalFormat& f, const Pattern& p) {
  const DecimalValue v = Decode(f, p);
  const Pattern canonical = Encode(f, v);
  FUZZ_CHECK(Decode(f, canonical) == v, "%s %s: its canonical pattern %s reads otherwise", Name(f), Hex(f, p).c_str(),
             Hex(f, canonical).c_str());
  FUZZ_CHECK(IsCanonical(f, canonical) && CanonicalPattern(f, canonical) == canonical, "%s %s: %s is not canonical",
             Name(f), Hex(f, p).c_str(), Hex(f, canonical).c_str());
  FUZZ_CHECK(IsCanonical(f, p) == (canonical == p), "%s %s: canonical or not", Name(f), Hex(f, p).c_str());
  const DecimalFormat other = OtherEncoding(f);
  FUZZ_CHECK(Decode(other, Encode(other, v)) == v, "%s %s: not the same datum in the other encoding", Name(f),
             Hex(f, p).c_str());
  CheckReadsBack(f, v);
  const std::optional<DecimalValue> up = NextUp(f, v);
  if (up && up->kind == DecimalKind::kFinite) {
    const std::optional<DecimalValue> down = NextDown(f, *up);
    FUZZ_CHECK(down && SameNumber(*down, v), "%s %s: nextDown(nextUp) is %s", Name(f), Hex(f, p).c_str(),
               down ? ScientificText(*down).c_str() : "-");
    CheckReadsBack(f, *up);
  }
}

RoundingMode Mirrored(RoundingMode mode) {
  if (mode == RoundingMode::kUp) return RoundingMode::kDown;
  if (mode == RoundingMode::kDown) return RoundingMode::kUp;
  return mode;
}

void CheckText(const DecimalFormat& f, std::string_view text, RoundingMode mode, bool saturate) {
  const std::optional<DecimalInput> input = ParseDecimalInput(text);
  if (!input) return;
  const std::string shown(text);
  const DecimalRounded r = Round(f, *input, mode, saturate);
  FUZZ_CHECK(Decode(f, r.pattern) == r.value && Encode(f, r.value) == r.pattern, "%s '%s': pattern %s is not its value",
             Name(f), shown.c_str(), Hex(f, r.pattern).c_str());
  CheckReadsBack(f, r.value);
  if (saturate && input->decimal.kind != Decimal::Kind::kNaN) {
    FUZZ_CHECK(r.value.kind == DecimalKind::kFinite, "%s '%s': saturated to a non-number", Name(f), shown.c_str());
  }

  // A negated text, under the mirrored mode, gives the negated datum (a NaN without payload room keeps
  // its + sign).
  DecimalInput negated = *input;
  negated.decimal.negative = !negated.decimal.negative;
  DecimalValue mirrored = Round(f, negated, Mirrored(mode), saturate).value;
  if (r.rounding != Rounding::kInvalid) mirrored.negative = !mirrored.negative;
  FUZZ_CHECK(mirrored == r.value, "%s '%s': the negated text gives %s", Name(f), shown.c_str(),
             ScientificText(mirrored).c_str());

  // The error: 0 exactly when nothing was rounded; a directed mode's result on its side of the text.
  if (input->decimal.kind != Decimal::Kind::kNumber || r.rounding == Rounding::kOverflow) return;
  const std::optional<std::string> error = ErrorText(r.value, input->decimal);
  if (!error) return;
  const bool exact = r.rounding == Rounding::kExact || r.rounding == Rounding::kClamped;
  FUZZ_CHECK((*error == "0") == exact, "%s '%s': error %s with rounding %s", Name(f), shown.c_str(), error->c_str(),
             RoundingName(r.rounding).data());
  const bool below = (*error)[0] == '-';  // the result below the text
  const bool toward_zero = below != input->decimal.negative;
  if (!exact) {
    const bool right = mode == RoundingMode::kUp           ? !below
                       : mode == RoundingMode::kDown       ? below
                       : mode == RoundingMode::kTowardZero ? toward_zero
                                                           : true;
    FUZZ_CHECK(right, "%s '%s' in %s: error %s", Name(f), shown.c_str(), RoundingModeName(mode).data(), error->c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const DecimalFormat& f = kFormats[data[0] % std::size(kFormats)];
  const RoundingMode mode = kModes[(data[1] & 7u) % std::size(kModes)];
  const bool saturate = (data[1] >> 3 & 1u) != 0;
  const bool text = (data[2] & 1u) != 0;
  data += 3;
  size -= 3;
  if (text) {
    CheckText(f, std::string_view(reinterpret_cast<const char*>(data), size), mode, saturate);
    return 0;
  }
  std::uint64_t words[2] = {};
  std::memcpy(words, data, size < sizeof words ? size : sizeof words);
  CheckPattern(f, Pattern::FromWords({words[0], words[1], 0, 0}) & LowMask(f.bits));
  return 0;
}
