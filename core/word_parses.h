// The 32-bit word parses and the count: ParseHex32 and ParseDec32 (saturating), ParseCount (wrapping),
// and ParseHex32Line for a line of the usual shape.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "bytes/word_scans.h"
#include "core/number_types.h"

namespace quorvel {

// Read [white space][+|-][0x|0X]digits in base 16 (ParseHex32) or base 10 (ParseDec32). A digit that
// would carry the value past FFFFFFFF sets it to FFFFFFFF for good; a '-' then negates modulo 2^32.
//   ParseHex32("0x1f") -> 1F, ParseHex32("123456789") -> FFFFFFFF, ParseHex32("-123456789") -> 1
//   ParseDec32("-231468492") -> F2341234, ParseDec32("0x12") -> 0
Word ParseHex32(std::string_view text) noexcept;
Word ParseDec32(std::string_view text) noexcept;

// The hex digits of a word.
inline constexpr std::size_t kWordHexDigits = 8;

// ParseHex32 of a line as a reader hands it out (beside ParseDecimalLine), when the line has the
// usual shape of a single pattern: eight hex digits and a line feed, nine bytes in all. nullopt for a
// line of any other shape, which ParseHex32 reads. Inline, for the batch routine's loops.
//   "C39D1463\n" -> C39D1463, "c39d1463\n" -> C39D1463, "0x1F\n" -> nullopt, "C39D1463" -> nullopt
inline std::optional<Word> ParseHex32Line(std::string_view line) noexcept {
  if (line.size() != kWordHexDigits + 1 || line[kWordHexDigits] != '\n') return std::nullopt;
  return bytes::EightHexDigits(bytes::LoadEight(line.data()));
}

// Reads [white space][+|-]digits in base 10, wrapping modulo 2^32, read as signed.
//   "9.5" -> 9, "4294967305" -> 9, "2147483648" -> -2147483648, "" -> 0
Count ParseCount(std::string_view text) noexcept;

}  // namespace quorvel
