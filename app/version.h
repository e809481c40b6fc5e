// The version record of the executable, as plain data: the numeric versions and the string entries of
// its one language (Chinese, PRC, with the Unicode code page). The numbers come from the project
// version (quorvel/version.h, generated), so the record cannot drift from the package or quorvel-cli.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "quorvel/version.h"

namespace quorvel::version {

inline constexpr std::array<std::uint16_t, 4> kFileVersion = kNumbers;
inline constexpr std::array<std::uint16_t, 4> kProductVersion = kNumbers;

// Translation: language 0x0804 (Chinese, PRC), code page 0x04B0 (Unicode).
inline constexpr std::uint16_t kLanguage = 0x0804;
inline constexpr std::uint16_t kCodePage = 0x04B0;

struct StringEntry {
  std::string_view key;
  std::string_view value;  // UTF-8
};

inline constexpr StringEntry kStringEntries[] = {
    {"CompanyName", ""},
    {"FileDescription", "Quorvel Microsoft 基础类应用程序"},
    {"FileVersion", kVersionCommaText},
    {"InternalName", "Quorvel"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Quorvel.EXE"},
    {"ProductName", "Quorvel 应用程序"},
    {"ProductVersion", kVersionCommaText},
};

}  // namespace quorvel::version
