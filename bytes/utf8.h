// UTF-8 as the texts of this program check it before writing a user's bytes back (on a terminal, in
// JSON): which bytes form a valid sequence, and which must be escaped one by one.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::bytes {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF, nothing cut short). Requires a text that is not empty.
//   "a" -> 1, "\xC3\xA9" -> 2, "\xE2\x82\xAC" -> 3, "\xF0\x9F\x98\x80" -> 4;
//   "\x80", "\xC0\xAF" (overlong), "\xED\xA0\x80" (a surrogate), "\xF4\x90\x80\x80", "\xE2\x82" -> 0
constexpr std::size_t Utf8Length(std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}
static_assert(Utf8Length("a") == 1 && Utf8Length("\xC3\xA9") == 2 && Utf8Length("\xE2\x82\xAC") == 3 &&
              Utf8Length("\xF0\x9F\x98\x80") == 4 && Utf8Length("\x80") == 0 && Utf8Length("\xC0\xAF") == 0 &&
              Utf8Length("\xED\xA0\x80") == 0 && Utf8Length("\xF4\x90\x80\x80") == 0 && Utf8Length("\xE2\x82") == 0);

// Walks `text` as UTF-8, from its first byte to its last: calls on_valid(sequence) for each valid
// sequence (an ASCII byte, or the 2 to 4 bytes that Utf8Length accepts) and on_invalid(byte) for each
// byte that starts none, then goes on at the next byte. So every byte of an overlong form, a surrogate,
// a code point past U+10FFFF or a truncated sequence is invalid on its own; escaping them is the
// caller's policy.
//   "a\xC3\xA9" -> on_valid("a"), on_valid("\xC3\xA9");
//   "\xE2\x82" "1" -> on_invalid(0xE2), on_invalid(0x82), on_valid("1")
template <typename OnValid, typename OnInvalid>
constexpr void WalkUtf8(std::string_view text, OnValid&& on_valid, OnInvalid&& on_invalid) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text.substr(i));
    if (length == 0) {
      on_invalid(static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      on_valid(text.substr(i, length));
      i += length;
    }
  }
}

}  // namespace quorvel::bytes
