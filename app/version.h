// The version record of the executable, as plain data: the numeric versions and the string entries of
// its one language (Chinese, PRC, with the Unicode code page). No Qt: the command-line tool may show it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvel::version {

inline constexpr std::array<std::uint16_t, 4> kFileVersion{1, 0, 0, 1};
inline constexpr std::array<std::uint16_t, 4> kProductVersion{1, 0, 0, 1};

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
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "Quorvel"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Quorvel.EXE"},
    {"ProductName", "Quorvel 应用程序"},
    {"ProductVersion", "1, 0, 0, 1"},
};

// The value of a string entry, or empty when the record has no such key.
constexpr std::string_view FindStringEntry(std::string_view key) {
  for (const auto& entry : kStringEntries) {
    if (entry.key == key) return entry.value;
  }
  return {};
}

// The dotted form of the file version.
inline constexpr std::string_view kVersionText = "1.0.0.1";

}  // namespace quorvel::version
