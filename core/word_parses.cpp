// The 32-bit word parses: ParseHex32, ParseDec32 and ParseCount (ParseHex32Line is inline in the header).
#include "core/word_parses.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "bytes/byte_classes.h"
#include "bytes/word_scans.h"

namespace quorvel {
namespace {

using bytes::HexDigitValue;
using bytes::IsDigit;
using bytes::SkipWhiteSpace;

// Reads digits of `base` with the saturating rule shared by ParseHex32 and ParseDec32. Once the value
// passes FFFFFFFF it stays there whatever digits follow, so the reading stops.
template <unsigned kBase>
std::uint64_t ReadMoreDigits(const char* p, const char* end, std::uint64_t value) noexcept {
  for (; p != end; ++p) {
    const int digit = kBase == 16 ? HexDigitValue(*p) : (IsDigit(*p) ? *p - '0' : -1);
    if (digit < 0) break;
    value = value * kBase + static_cast<unsigned>(digit);
    if (value > std::numeric_limits<Word>::max()) return std::numeric_limits<Word>::max();
  }
  return value;
}

template <unsigned kBase>
Word ParseWord(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (kBase == 16 && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;  // a hex digit must follow the prefix, or there is no number; either way the loop reads it
  }
  std::uint64_t value = 0;
  if (kBase == 16 && end - p >= static_cast<std::ptrdiff_t>(kWordHexDigits)) {
    // Eight hex digits, the usual pattern, read at once.
    if (const std::optional<Word> eight = bytes::EightHexDigits(bytes::LoadEight(p))) {
      value = *eight;
      p += kWordHexDigits;
    }
  }
  const auto word = static_cast<Word>(ReadMoreDigits<kBase>(p, end, value));
  return negative ? 0u - word : word;
}

}  // namespace

Word ParseHex32(std::string_view text) noexcept { return ParseWord<16>(text); }
Word ParseDec32(std::string_view text) noexcept { return ParseWord<10>(text); }

Count ParseCount(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  Word value = 0;
  for (; p != end && IsDigit(*p); ++p) value = value * 10 + static_cast<Word>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<Count>(value);
}

}  // namespace quorvel
