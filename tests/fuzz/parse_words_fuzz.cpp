// The 32-bit parses and the count against a plain 128-bit reference of their rules.
#include <cstdint>
#include <string_view>

#include "core/number_text.h"
#include "fuzz_support.h"

namespace {

// The sign, the magnitude and the magnitude modulo 2^32 that a text spells in one base.
struct Reference {
  bool negative = false;
  unsigned __int128 value = 0;  // saturates far above 2^32
  std::uint32_t wrapped = 0;    // modulo 2^32
};

Reference Read(std::string_view text, unsigned base) {
  std::size_t i = 0;
  // The six white-space bytes, spelt out here rather than taken from the code under test.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  Reference r;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  // Skipped when both the 0 and the x are there, even with no digit after them, so "0x" reads as
  // 0.
  if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    // 99 marks a byte that is no digit: the first byte that is no digit of the base ends the
    // number, and no digits at all leave 0.
    if (digit >= base) break;
    // Growth stops at 2^100: times 16 plus 15 still fits in 128 bits, and it stays far above 2^32
    // for Saturated.
    if (r.value < (unsigned __int128)1 << 100) r.value = r.value * base + digit;
    r.wrapped = r.wrapped * base + digit;
  }
  return r;
}

// Clamps to 0xFFFFFFFF, then negates modulo 2^32: "-1" gives 0xFFFFFFFF, "-5000000000" gives 1.
std::uint32_t Saturated(const Reference& r) {
  const std::uint32_t magnitude = r.value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r.value);
  return r.negative ? 0u - magnitude : magnitude;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint32_t hex = quorvel::ParseHex32(text);
  const std::uint32_t dec = quorvel::ParseDec32(text);
  const std::int32_t count = quorvel::ParseCount(text);
  FUZZ_CHECK(hex == Saturated(Read(text, 16)), "ParseHex32 gave %08X", hex);
  FUZZ_CHECK(dec == Saturated(Read(text, 10)), "ParseDec32 gave %08X", dec);
  // ParseCount wraps instead of saturating: "4294967297" gives 1.
  const Reference r = Read(text, 10);
  FUZZ_CHECK(static_cast<std::uint32_t>(count) == (r.negative ? 0u - r.wrapped : r.wrapped), "ParseCount gave %d",
             count);
  return 0;
}
