// The UTF-8 walk behind the JSON strings and the terminal's echo: which bytes it hands on as valid
// sequences and which one by one as invalid, in order, with the walk going on after each.
#include "bytes/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorvel::bytes {
namespace {

// The walk of `text` as one line: each valid sequence as its bytes in hex, each invalid byte as !NN.
//   "a\xC3\xA9\xFF" -> "61 C3A9 !FF"
std::string Walked(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string walk;
  const auto hex = [&](unsigned char byte) {
    walk += kHex[byte >> 4];
    walk += kHex[byte & 0xF];
  };
  const auto next = [&] {
    if (!walk.empty()) walk += ' ';
  };
  WalkUtf8(
      text,
      [&](std::string_view sequence) {
        next();
        for (const char c : sequence) hex(static_cast<unsigned char>(c));
      },
      [&](unsigned char byte) {
        next();
        walk += '!';
        hex(byte);
      });
  return walk;
}

TEST(WalkUtf8, ValidSequencesWholeAndEveryOtherByteAlone) {
  const struct {
    const char* what;
    std::string text;
    const char* walk;
  } cases[] = {
      {"nothing", "", ""},
      {"ASCII, control bytes too", std::string("a\0\t\x7F", 4), "61 00 09 7F"},
      // The lowest and highest of each length, and the ends around the surrogates.
      {"two bytes", "\xC2\x80\xC3\xA9\xDF\xBF", "C280 C3A9 DFBF"},
      {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
       "E0A080 E282AC ED9FBF EE8080 EFBFBF"},
      {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "F0908080 F09F9880 F48FBFBF"},
      {"mixed", "x\xC3\xA9y\xF0\x9F\x98\x80z", "78 C3A9 79 F09F9880 7A"},
      // Overlong forms, of two, three and four bytes.
      {"overlong C0 AF", "\xC0\xAF", "!C0 !AF"},
      {"overlong C1 BF", "\xC1\xBF", "!C1 !BF"},
      {"overlong E0 80 80", "\xE0\x80\x80", "!E0 !80 !80"},
      {"overlong E0 9F BF", "\xE0\x9F\xBF", "!E0 !9F !BF"},
      {"overlong F0 8F BF BF", "\xF0\x8F\xBF\xBF", "!F0 !8F !BF !BF"},
      {"surrogate ED A0 80", "\xED\xA0\x80", "!ED !A0 !80"},
      {"surrogate ED BF BF", "\xED\xBF\xBF", "!ED !BF !BF"},
      {"past U+10FFFF: F4 90 80 80", "\xF4\x90\x80\x80", "!F4 !90 !80 !80"},
      {"past U+10FFFF: F5 80 80 80", "\xF5\x80\x80\x80", "!F5 !80 !80 !80"},
      // Cut short at the end, and before a byte that cannot continue it, which then stands on its own.
      {"truncated two at the end", "a\xC3", "61 !C3"},
      {"truncated three at the end", "a\xE2\x82", "61 !E2 !82"},
      {"truncated four at the end", "\xF0\x9F\x98", "!F0 !9F !98"},
      {"truncated before ASCII",
       "\xE2\x82"
       "1",
       "!E2 !82 31"},
      {"truncated before a lead", "\xC3\xC3\xA9", "!C3 C3A9"},
      {"lone continuation bytes",
       "\x80"
       "a\xBF\x80"
       "b",
       "!80 61 !BF !80 62"},
      {"bytes that never occur", "\xFF\xFE\xF8", "!FF !FE !F8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Walked(c.text), c.walk) << c.what;
}

}  // namespace
}  // namespace quorvel::bytes
