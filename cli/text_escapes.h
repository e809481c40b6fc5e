// Texts from the user, written back safely on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli {

// Control bytes (0x00-0x1F, 0x7F) as \t, \n, \r or \xNN, each byte of invalid UTF-8 (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a truncated sequence)
// as \xNN, and '\' as \\, so that an echoed text cannot move the cursor or hide part of itself, and a
// terminal shows the bytes that were read; printable ASCII and valid UTF-8 as they are.
//   "a\tb\x01" -> "a\\tb\\x01", "\xff\xfe\xc3\xa9" -> "\\xFF\\xFE\xc3\xa9"
std::string ControlEscaped(std::string_view text);

}  // namespace quorvel::cli
