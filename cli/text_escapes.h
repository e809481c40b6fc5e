// Texts from the user, written back safely: on a terminal and inside JSON.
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

// `text` as a JSON string with its quotes (RFC 8259): '"' and '\' escaped, control bytes as \t, \n,
// \r, \b, \f or \u00XX, valid UTF-8 kept, and each byte of invalid UTF-8 (a stray continuation byte,
// an overlong form, a surrogate, a truncated sequence) as \uFFFD, so the result is valid whatever the
// bytes.   "0.1" -> "\"0.1\"", "\xff" -> "\"\\uFFFD\""
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace quorvel::cli
