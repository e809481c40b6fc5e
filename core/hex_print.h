// The hex printers: the digits of a word or of a double's pattern, eight or sixteen of them.
#pragma once

#include <cstdint>

#include "core/number_types.h"

namespace quorvel {

// Eight hex digits with leading zeros, the forms "%08X" (upper) and "%08x" (lower). Returns out + 8.
//   (0x1F, true) -> "0000001F", (0xC39D1463, false) -> "c39d1463"
char* FormatHex8To(char* out, Word word, bool upper_case) noexcept;
// Sixteen: a double's pattern as "%08X%08X" (or "%08x%08x") of its high and then its low word.
// Returns out + 16.
char* FormatHex16To(char* out, std::uint64_t pattern, bool upper_case) noexcept;
// Both at once: FormatHex16To at `wide_out` and FormatHex8To at `narrow_out`, which does not overlap
// the sixteen bytes at wide_out. Returns narrow_out + 8.
char* FormatHex16And8To(char* wide_out, std::uint64_t pattern, char* narrow_out, Word word, bool upper_case) noexcept;

}  // namespace quorvel
