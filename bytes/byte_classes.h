// Classes of single bytes, as the texts of this program read them: decimal and hex digits, white
// space, and ASCII letters compared without regard to case. The C library's versions of these depend
// on the locale; these never do, and every one is constexpr.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvel::bytes {

// '0'..'9'.
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The six white-space bytes of the C locale: 09-0D and 20.
constexpr bool IsWhiteSpace(unsigned char c) noexcept { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The first byte from p on that is not white space, or end.
constexpr const char* SkipWhiteSpace(const char* p, const char* end) noexcept {
  while (p != end && IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// The value of each byte as a hex digit ('0'..'9', 'a'..'f', 'A'..'F'), or -1.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<signed char>(c);
  for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = static_cast<signed char>(10 + c);
  return t;
}();
//   '7' -> 7, 'b' -> 11, 'F' -> 15, 'g' -> -1, 'x' -> -1
constexpr int HexDigitValue(char c) noexcept { return kHexDigitValues[static_cast<unsigned char>(c)]; }
constexpr bool IsHexDigit(char c) noexcept { return HexDigitValue(c) >= 0; }
static_assert(HexDigitValue('7') == 7 && HexDigitValue('b') == 11 && HexDigitValue('F') == 15 &&
              HexDigitValue('g') == -1 && HexDigitValue('\xB0') == -1);

// 'A'..'Z' to 'a'..'z'; every other byte as it is.
constexpr char ToLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a and b hold the same bytes once ASCII letters are lower case.
//   ("Nearest-Even", "nearest-even") -> true, ("inf", "INFINITY") -> false, ("\xC4", "\xE4") -> false
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}
static_assert(EqualIgnoringCase("Nearest-Even", "nearest-even") && !EqualIgnoringCase("inf", "INFINITY") &&
              !EqualIgnoringCase("\xC4", "\xE4") && !EqualIgnoringCase("@", "`"));

}  // namespace quorvel::bytes
