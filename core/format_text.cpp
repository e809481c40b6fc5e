// The printf-style engine FormatText, with the program's own number forms.
#include "core/format_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bytes/byte_classes.h"
#include "bytes/digit_writers.h"
#include "core/fixed_scientific.h"

namespace quorvel {
namespace {

using bytes::IsDigit;
using bytes::WriteUnsigned;

// Filled in this order from one conversion: flags, width, then precision; when both '+' and ' '
// are given, '+' is the one used.
struct Conversion {
  bool left_justify = false;
  bool plus_sign = false;
  bool space_sign = false;
  bool zero_pad = false;
  int width = 0;
  int precision = -1;  // none given
};

// Appends `body` padded to the conversion's width. A zero fill goes after the sign.
void AppendPadded(std::string& out, std::string_view body, const Conversion& c, bool numeric) {
  // A width of 0 (none given) is never larger than the body, so the body is appended unpadded.
  const std::size_t width = static_cast<std::size_t>(c.width);
  if (body.size() >= width) {
    out += body;
  } else if (c.left_justify) {
    out += body;
    out.append(width - body.size(), ' ');
  } else if (c.zero_pad && numeric) {
    // A leading sign stays in front of the zeros: "-3.5" at width 6 with '0' gives "-003.5".
    std::size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
    out += body.substr(0, sign);
    out.append(width - body.size(), '0');
    out += body.substr(sign);
  } else {
    out.append(width - body.size(), ' ');
    out += body;
  }
}

int ReadNumber(std::string_view format, std::size_t& i) {
  int value = 0;
  // Capping at each step keeps value * 10 within int, and the loop still consumes every digit; no
  // digits give 0.
  for (; i < format.size() && IsDigit(format[i]); ++i) value = std::min(value * 10 + (format[i] - '0'), 1'000'000);
  return value;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const FormatArg* next = args.begin();
  const FormatArg none{std::string_view()};
  // Each conversion takes one value; past the end it gets `none`, an empty text, which reads as 0,
  // 0.0 or "".
  auto take = [&]() -> const FormatArg& { return next != args.end() ? *next++ : none; };

  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Conversion c;
    // The default case skips the ++i, so the first non-flag byte is left for the width; '#' is
    // accepted and ignored.
    for (bool flag = true; flag && i < format.size();) {
      switch (format[i]) {
        case '-': c.left_justify = true; break;
        case '+': c.plus_sign = true; break;
        case ' ': c.space_sign = true; break;
        case '0': c.zero_pad = true; break;
        case '#': break;
        default: flag = false; continue;
      }
      ++i;
    }
    c.width = ReadNumber(format, i);
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#')) {
        // The flags and width already read are dropped, and the bytes after the flag byte are read
        // again as plain text, so "%1.-3f" gives "-3f".
        out += format[i++];  // an abandoned conversion: only the flag byte is copied
        continue;
      }
      c.precision = ReadNumber(format, i);
    }
    if (i == format.size()) {
      out += format.substr(start);  // an unfinished conversion at the end is copied as written
      break;
    }

    const char type = format[i++];
    // The extra byte before `body` is where a '+' or ' ' can be prepended without moving the text;
    // kMaxNumberText bytes remain from `body` on, as FormatFixedTo requires.
    char number[kMaxNumberText + 2];
    char* body = number + 1;  // room for a '+' or ' ' in front
    char* body_end = body;
    switch (type) {
      case 'd': {
        const auto word = take().word();
        // The word is read as a signed 32-bit value; the magnitude is negated in unsigned
        // arithmetic.
        const auto value = static_cast<std::int32_t>(word);
        if (value < 0) *body_end++ = '-';
        body_end = WriteUnsigned(body_end, value < 0 ? 0u - word : word);
        break;
      }
      case 'u': body_end = WriteUnsigned(body, take().word()); break;
      case 'x':
      case 'X': {
        body_end = std::to_chars(body, body + 8, take().word(), 16).ptr;
        if (type == 'X') std::transform(body, body_end, body, [](char ch) { return ch >= 'a' ? char(ch - 32) : ch; });
        break;
      }
      // Text never takes zero padding, and a precision does not shorten it.
      case 's': AppendPadded(out, take().text(), c, false); continue;
      case 'f': body_end = FormatFixedTo(body, take().value(), c.precision < 0 ? 6 : c.precision); break;
      case 'E': body_end = FormatScientificTo(body, take().value(), c.precision < 0 ? 6 : c.precision); break;
      default:
        // Copied from the '%' up to and including the type byte.
        out += format.substr(start, i - start);  // not a conversion of this engine: copied, no value
        continue;
    }
    // A sign flag is added only to a body without a leading '-'.
    if ((type == 'd' || type == 'f' || type == 'E') && *body != '-' && (c.plus_sign || c.space_sign)) {
      *--body = c.plus_sign ? '+' : ' ';
    }
    AppendPadded(out, std::string_view(body, static_cast<std::size_t>(body_end - body)), c, true);
  }
  return out;
}

}  // namespace quorvel
