// The 32-bit word parses: ParseHex32, ParseDec32 and ParseCount.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "bytes/byte_classes.h"
#include "bytes/word_scans.h"
#include "core/number_text.h"

namespace quorvel {
namespace {

using bytes::EightHexDigits;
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
  if (kBase == 16 && text.size() >= 8) {
    // The usual pattern: eight hex digits from the first byte on, so no blank, sign or prefix before.
    std::uint64_t chunk;
    std::memcpy(&chunk, text.data(), sizeof chunk);
    if (const auto eight = EightHexDigits(chunk)) {
      return static_cast<Word>(text.size() == 8 ? *eight : ReadMoreDigits<kBase>(text.data() + 8, end, *eight));
    }
  }
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (kBase == 16 && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;  // a hex digit must follow the prefix, or there is no number; either way the loop reads it
  }
  std::uint64_t value = 0;
  if (kBase == 16 && end - p >= 8) {
    // Eight hex digits, the usual pattern, read at once.
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if (const auto eight = EightHexDigits(chunk)) {
      value = *eight;
      p += 8;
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
