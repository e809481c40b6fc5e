#include "cli/text_escapes.h"

#include "bytes/utf8.h"

namespace quorvel::cli {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// \xNN, with upper-case hex digits.
void AppendHexEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// An ASCII byte on a terminal: \t, \n, \r, '\' as \\, other control bytes as \xNN, any other as it is.
void AppendAsciiEscaped(std::string& out, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == '\t') {
    out += "\\t";
  } else if (c == '\n') {
    out += "\\n";
  } else if (c == '\r') {
    out += "\\r";
  } else if (c == '\\') {
    out += "\\\\";
  } else if (u < 0x20 || u == 0x7F) {
    AppendHexEscape(out, u);
  } else {
    out += c;
  }
}

}  // namespace

std::string ControlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bytes::WalkUtf8(
      text,
      [&](std::string_view sequence) {
        if (sequence.size() == 1) {
          AppendAsciiEscaped(out, sequence[0]);
        } else {
          out += sequence;
        }
      },
      [&](unsigned char byte) { AppendHexEscape(out, byte); });
  return out;
}

}  // namespace quorvel::cli
