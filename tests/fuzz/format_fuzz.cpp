// The printed forms of any double and any count: sizes within their bounds, the fixed-point and
// scientific texts equal those made step by step from the exact expansion, the 17 digits parse back
// to the value, the fast digit generator agrees with the exact expansion, narrowing agrees with
// rounding on the fields for non-NaNs, and FormatText survives any format.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "core/number_text.h"
#include "fuzz_support.h"
#include "tests/support/reference_narrowing.h"
#include "tests/support/reference_printing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  std::uint64_t pattern;
  std::int32_t decimals;
  std::memcpy(&pattern, data, 8);
  std::memcpy(&decimals, data + 8, 4);
  const double value = std::bit_cast<double>(pattern);
  const std::string_view format(reinterpret_cast<const char*>(data + 12), size - 12);

  const std::string fixed = quorvel::FormatFixed(value, decimals);
  FUZZ_CHECK(fixed.size() <= quorvel::kMaxFixedText, "fixed text of %zu bytes", fixed.size());
  const std::string scientific = quorvel::FormatScientific(value);
  FUZZ_CHECK(scientific.size() <= 15, "scientific text '%s'", scientific.c_str());
  FUZZ_CHECK(fixed == quorvel::reference::Fixed(value, decimals), "%a with %d decimals: '%s'", value, decimals,
             fixed.c_str());
  FUZZ_CHECK(scientific == quorvel::reference::Scientific(value), "%a: '%s'", value, scientific.c_str());

  const bool finite = (pattern & quorvel::Binary64::exponent_mask) != quorvel::Binary64::exponent_mask;
  if (finite && value != 0) {
    const quorvel::DigitString fast = quorvel::DigitStringOf(value);
    const quorvel::DigitString exact = quorvel::DigitStringOfExact(value);
    FUZZ_CHECK(fast.text() == exact.text() && fast.exponent == exact.exponent && fast.negative == exact.negative,
               "%a: fast %.*s e%d, exact %.*s e%d", value, int(fast.length), fast.digits, fast.exponent,
               int(exact.length), exact.digits, exact.exponent);
    const std::string back_text =
        (fast.negative ? "-0." : "0.") + std::string(fast.text()) + "e" + std::to_string(fast.exponent);
    FUZZ_CHECK(quorvel::ParseDecimal(back_text) == value, "%a does not read back from %s", value, back_text.c_str());
  }
  if (value == value) {
    const float narrowed = quorvel::NarrowToSingle(value);
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(narrowed) == quorvel::reference::Narrow(pattern), "narrowing %a", value);
  }

  const std::string text = quorvel::FormatText(format, {value, static_cast<quorvel::Word>(decimals), format, value});
  if (format.find('%') == std::string_view::npos) FUZZ_CHECK(text == format, "plain format changed");
  return 0;
}
