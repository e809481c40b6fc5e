// ParseDecimal against the C library's strtod on the same text with everything outside the grammar's
// alphabet turned into a stop byte and 'd' exponents spelled 'e': the two must agree bit for bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = quorvel::ParseDecimal(text);

  std::string plain(text);
  for (char& c : plain) {
    if (c == 'd' || c == 'D') c = 'e';
    const bool in_alphabet = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' ||
                             c == ' ' || (c >= '\t' && c <= '\r');
    if (!in_alphabet) c = 'z';
  }
  // Past the number strtod and ParseDecimal both stop; before it strtod skips the same white space.
  const double expected = std::strtod(plain.c_str(), nullptr);
  FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(expected),
             "text '%s': %a vs strtod %a", plain.c_str(), value, expected);
  return 0;
}
