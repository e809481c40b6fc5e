// The formats module on any text and any pattern of a spread of formats. Properties: an explanation
// never breaks its shape; decimal -> pattern -> exact -> pattern comes back exactly; the shortest
// text reads back to the same pattern; next_up(next_down(x)) == x and the reverse where defined;
// a negated decimal rounds to the negated pattern; byte orders undo themselves.
// Input: [format][byte order][mode][data...]; mode bit 0 set: data is a text, else a pattern.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/ieee_formats.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel::formats;

constexpr Format kFormats[] = {kBinary16, kBfloat16, kBinary32, kBinary64, kX87, kBinary128,
                               {5, 2},    {4, 3},    {3, 4},    {2, 5},    {6, 1}, {8, 15},
                               {2, 13},   {15, 48},  {2, 125},  {11, 36}};

std::string Hex(const Format& f, Pattern p) { return HexText(p, f.bytes()); }

// The pattern a value reads back as: x87 pseudo-subnormals read back as the normal of their value.
Pattern Canonical(const Format& f, Pattern p) {
  return Decode(f, p).kind == Class::kPseudoSubnormal ? p | Pattern{1} << f.fraction_bits : p;
}

Pattern ReadBack(const Format& f, const std::string& text, Rounding* rounding = nullptr) {
  const std::optional<Decimal> d = ParseDecimal(text);
  FUZZ_CHECK(d.has_value(), "%s: printed text '%s' does not read", FormatName(f).c_str(), text.c_str());
  const Rounded r = Round(f, *d);
  if (rounding) *rounding = r.rounding;
  return r.pattern;
}

void CheckPattern(const Format& f, Pattern p) {
  const Fields fields = Decode(f, p);
  for (ByteOrder order : kByteOrders) {
    if (!IsDefined(order, f.bytes())) continue;
    const Pattern swapped = Reorder(p, f.bytes(), order);
    FUZZ_CHECK(Reorder(swapped, f.bytes(), order) == p, "%s: order %d does not undo itself", Hex(f, p).c_str(),
               static_cast<int>(order));
    const std::optional<PatternText> read = ParsePattern("0x" + Hex(f, swapped), f, order);
    FUZZ_CHECK(read && read->pattern == p, "%s: order %d does not read back", Hex(f, p).c_str(), static_cast<int>(order));
  }
  const bool has_value = fields.kind != Class::kInvalid && fields.kind != Class::kQuietNaN &&
                         fields.kind != Class::kSignallingNaN && fields.kind != Class::kInfinity;
  if (!has_value) return;

  const Pattern canonical = Canonical(f, p);
  Rounding rounding;
  const std::string exact = ExactText(f, p).value();
  FUZZ_CHECK(ReadBack(f, exact, &rounding) == canonical && rounding == Rounding::kExact,
             "%s %s: exact %s does not read back exactly", FormatName(f).c_str(), Hex(f, p).c_str(), exact.c_str());
  const std::string shortest = ShortestText(f, p).value();
  FUZZ_CHECK(ReadBack(f, shortest) == canonical, "%s %s: shortest %s reads back as %s", FormatName(f).c_str(),
             Hex(f, p).c_str(), shortest.c_str(), Hex(f, ReadBack(f, shortest)).c_str());
  FUZZ_CHECK(shortest.size() <= exact.size() + 1, "%s: shortest %s longer than exact %s", Hex(f, p).c_str(),
             shortest.c_str(), exact.c_str());

  const bool negative_zero = fields.kind == Class::kZero && fields.negative;
  const bool positive_zero = fields.kind == Class::kZero && !fields.negative;
  if (const std::optional<Pattern> down = NextDown(f, p); down && !positive_zero) {
    const std::optional<Pattern> back = NextUp(f, *down);
    FUZZ_CHECK(back && *back == canonical, "%s %s: next_up(next_down) is %s", FormatName(f).c_str(), Hex(f, p).c_str(),
               back ? Hex(f, *back).c_str() : "-");
  }
  if (const std::optional<Pattern> up = NextUp(f, p); up && !negative_zero) {
    const std::optional<Pattern> back = NextDown(f, *up);
    FUZZ_CHECK(back && *back == canonical, "%s %s: next_down(next_up) is %s", FormatName(f).c_str(), Hex(f, p).c_str(),
               back ? Hex(f, *back).c_str() : "-");
  }
}

void CheckText(const std::optional<Format>& format, ByteOrder order, std::string_view text) {
  const std::optional<Explanation> x = Explain(text, format, order);
  if (!x) return;
  for (const std::string& value : *x) FUZZ_CHECK(!value.empty(), "an empty value for '%.*s'", int(text.size()), text.data());
  const Format f = FormatNamed((*x)[0]).value();
  FUZZ_CHECK((*x)[2].size() == static_cast<std::size_t>(2 * f.bytes()), "pattern %s", (*x)[2].c_str());

  const std::optional<Decimal> d = ParseDecimal(text);
  if (!d || d->kind != Decimal::Kind::kNumber) return;
  const Rounded r = Round(f, *d);
  FUZZ_CHECK((r.rounding == Rounding::kExact) == ((*x)[18] == "0"), "rounding %s with error %s", (*x)[17].c_str(),
             (*x)[18].c_str());
  if (r.rounding != Rounding::kOverflow) CheckPattern(f, r.pattern);
  // Rounding is symmetric: the negated text gives the negated pattern.
  Decimal negated = *d;
  negated.negative = !negated.negative;
  const Pattern sign = Pattern{1} << (f.total_bits() - 1);
  FUZZ_CHECK(Round(f, negated).pattern == (r.pattern ^ sign), "negating '%.*s' in %s", int(text.size()), text.data(),
             FormatName(f).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  constexpr std::size_t kCount = sizeof(kFormats) / sizeof(kFormats[0]);
  const std::size_t pick = data[0] % (kCount + 1);
  const std::optional<Format> format = pick < kCount ? std::optional<Format>(kFormats[pick]) : std::nullopt;
  ByteOrder order = kByteOrders[data[1] % kByteOrders.size()];
  if (format && !IsDefined(order, format->bytes())) order = ByteOrder::kABCD;
  const bool is_text = (data[2] & 1) != 0;
  data += 3;
  size -= 3;

  if (is_text) {
    CheckText(format, order, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  const Format f = format.value_or(kBinary64);
  Pattern p = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 16); ++i) p = p << 8 | data[i];
  if (f.total_bits() < 128) p &= (Pattern{1} << f.total_bits()) - 1;
  CheckPattern(f, p);
  return 0;
}
