// Texts from the user, written back safely on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli {

// Control bytes (0x00-0x1F, 0x7F) as \t, \n, \r or \xNN, and '\' as \\, so that an echoed text cannot
// move the cursor or hide part of itself; every other byte as it is.   "a\tb\x01" -> "a\\tb\\x01"
std::string ControlEscaped(std::string_view text);

}  // namespace quorvel::cli
