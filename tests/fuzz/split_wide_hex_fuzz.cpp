// SplitWideHex: the measured length alone decides a refusal; a text of plain hex digits gives the
// pattern strtoull reads; no piece parse ever saturates.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/bit_patterns.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t length = data[0] % 24 <= text.size() ? data[0] % 24 : text.size();
  const auto bits = quorvel::SplitWideHex(text, length);
  FUZZ_CHECK(bits.has_value() == (length <= 16), "length %zu", length);
  if (!bits) return 0;

  const std::string measured(text.substr(0, length));
  const bool plain_hex = !measured.empty() && measured.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (plain_hex && length >= 9) {
    const std::uint64_t expected = std::strtoull(measured.c_str(), nullptr, 16);
    FUZZ_CHECK(bits->pattern() == expected, "'%s' gave %016llX", measured.c_str(),
               static_cast<unsigned long long>(bits->pattern()));
  }
  return 0;
}
