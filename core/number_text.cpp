#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace quorvel {
namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The value of a hex digit, or -1.
constexpr std::array<signed char, 256> kHex = [] {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<signed char>(c);
  for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = static_cast<signed char>(10 + c);
  return t;
}();
constexpr int HexDigitValue(char c) noexcept { return kHex[static_cast<unsigned char>(c)]; }

const char* SkipWhiteSpace(const char* p, const char* end) noexcept {
  while (p != end && IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// The value of the eight hex digits at `p`, or -1 when any of the eight bytes is not a hex digit: all
// eight at once in one 64-bit word, for the eight-digit patterns that fill files of single-precision
// words and both halves of a double's.
std::int64_t EightHexDigits(const char* p) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  // Bytes strictly between m and n get their top bit set. A byte of 80 or above never does (the ~x), and
  // whatever it carries into its neighbours only matters when it is there, which already says no.
  const auto between = [](std::uint64_t x, std::uint64_t m, std::uint64_t n) {
    return (kOnes * (127 + n) - x) & ~x & (x + kOnes * (127 - m)) & kHigh;
  };
  const std::uint64_t digits = between(v, 0x2F, 0x3A);          // '0'-'9'
  const std::uint64_t letters = between(v | kOnes * 0x20, 0x60, 0x67);  // 'a'-'f', 'A'-'F' folded
  if ((digits | letters) != kHigh) return -1;
  // The nibble of each byte: its low four bits, and nine more for a letter.
  const std::uint64_t nibbles = (v & kOnes * 0x0F) + (letters >> 7) * 9;
  // The first byte holds the first digit: pair the nibbles into bytes, then the bytes into a word.
  std::uint64_t x = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FF;
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFF;
  x = (x | (x >> 16)) & 0xFFFFFFFF;
  return static_cast<std::int64_t>(__builtin_bswap32(static_cast<std::uint32_t>(x)));
}

// Reads digits of `kBase` with the saturating rule shared by ParseHex32 and ParseDec32. The value is
// kept in 64 bits, so one compare after each digit finds the carry past FFFFFFFF.
template <unsigned kBase>
Word ParseWord(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (kBase == 16 && end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;  // a hex digit must follow the prefix, or there is no number; either way the loop reads it
  }
  const auto digit_of = [](char c) noexcept {
    return kBase == 16 ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
  };
  constexpr std::uint64_t kMax = std::numeric_limits<Word>::max();
  std::uint64_t value = 0;
  if constexpr (kBase == 16) {
    if (end - p >= 8) {
      if (const std::int64_t eight = EightHexDigits(p); eight >= 0) {
        value = static_cast<std::uint64_t>(eight);
        p += 8;
      }
    }
  }
  for (int digit; p != end && (digit = digit_of(*p)) >= 0; ++p) {
    value = value * kBase + static_cast<unsigned>(digit);
    if (value > kMax) {
      value = kMax;  // saturated for good: the digits after it change nothing
      break;
    }
  }
  const auto word = static_cast<Word>(value);
  return negative ? 0u - word : word;
}

char* WriteUnsigned(char* out, std::uint32_t value) noexcept {
  return std::to_chars(out, out + 10, value).ptr;
}

// Decimals of a conversion: 6 when no precision is given, at most 512.
Count ClampDecimals(Count decimals) noexcept { return std::min(decimals, kMaxDecimals); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Parses

double ParseDecimal(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !(IsDigit(*p) || *p == '.')) return 0.0;
  {
    double fast = 0;
    const auto r = std::from_chars(p, end, fast);
    if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != 'd' && *r.ptr != 'D'))) return negative ? -fast : fast;
    if (r.ec == std::errc::invalid_argument) return 0.0;
  }

  // Step 1: find where the number ends, and where its first significant digit stands.
  const char* const start = p;
  while (p != end && IsDigit(*p)) ++p;
  const char* const integer_end = p;
  const char* fraction_begin = p;
  if (p != end && *p == '.') {
    fraction_begin = ++p;
    while (p != end && IsDigit(*p)) ++p;
  }
  const std::ptrdiff_t digit_count = (integer_end - start) + (p - fraction_begin);
  if (digit_count == 0) return 0.0;  // no mantissa: plus zero, even after '-'

  char exponent_letter = 0;
  long exponent = 0;  // saturated; only its sign and rough size matter here
  if (p != end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != end && (*q == '+' || *q == '-')) exponent_negative = *q++ == '-';
    if (q != end && IsDigit(*q)) {
      exponent_letter = *p;
      for (; q != end && IsDigit(*q); ++q) exponent = std::min(exponent * 10 + (*q - '0'), 1'000'000'000L);
      if (exponent_negative) exponent = -exponent;
      p = q;
    }
  }
  const char* const number_end = p;

  // Step 2: the correctly rounded value. from_chars reads this grammar but for 'd' and 'D'.
  double magnitude = 0.0;
  std::from_chars_result result;
  if (exponent_letter == 'd' || exponent_letter == 'D') {
    std::string spelled(start, number_end);
    spelled[static_cast<std::size_t>(spelled.find_first_of("dD"))] = 'e';
    result = std::from_chars(spelled.data(), spelled.data() + spelled.size(), magnitude);
  } else {
    result = std::from_chars(start, number_end, magnitude);
  }
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range one way or the other: the position of the first non-zero digit tells which.
    long first_digit_power = 0;  // the power of ten of the first significant digit, plus one
    const char* d = start;
    while (d != integer_end && *d == '0') ++d;
    if (d != integer_end) {
      first_digit_power = integer_end - d;
    } else {
      const char* f = fraction_begin;
      while (f != number_end && *f == '0') ++f;
      first_digit_power = -(f - fraction_begin);
    }
    magnitude = first_digit_power + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

Word ParseHex32(std::string_view text) noexcept { return ParseWord<16>(text); }
Word ParseDec32(std::string_view text) noexcept { return ParseWord<10>(text); }

Count ParseCount(std::string_view text) noexcept {
  const char* const end = text.data() + text.size();
  const char* p = SkipWhiteSpace(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  Word value = 0;
  for (; p != end && IsDigit(*p); ++p) value = value * 10 + static_cast<Word>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<Count>(value);
}

// ---------------------------------------------------------------------------------------------------
// Rounding and printing

RoundedDigits RoundDigitString(std::string_view t, Count n, char* out) noexcept {
  if (n < 0) return {0, false};
  const auto places = static_cast<std::size_t>(n);
  const std::size_t from_t = std::min(places, t.size());
  std::memcpy(out, t.data(), from_t);
  std::memset(out + from_t, '0', places - from_t);
  if (places >= t.size() || static_cast<unsigned char>(t[places]) < '5') return {places, false};

  std::size_t i = places;
  while (i > 0 && out[i - 1] == '9') out[--i] = '0';
  if (i > 0) {
    ++out[i - 1];
    return {places, false};
  }
  std::memmove(out + 1, out, places);
  out[0] = '1';
  return {places + 1, true};
}

char* FormatFixedTo(char* out, double value, Count decimals) noexcept {
  if (decimals < 0) {
    // The format %1.-Nf: the '-' after the point abandons the conversion, the rest is copied.
    *out++ = '-';
    out = WriteUnsigned(out, 0u - static_cast<Word>(decimals));
    *out++ = 'f';
    return out;
  }
  decimals = ClampDecimals(decimals);
  const DigitString ds = DigitStringOf(value);
  int k = ds.exponent;
  char rounded[kMaxFixedText + 2];
  const RoundedDigits r = RoundDigitString(ds.text(), decimals + k, rounded);
  if (r.carried) ++k;

  if (ds.negative) *out++ = '-';
  if (k <= 0) {
    *out++ = '0';
  } else {
    std::memcpy(out, rounded, static_cast<std::size_t>(k));
    out += k;
  }
  if (decimals > 0) {
    *out++ = '.';
    if (k > 0) {
      std::memcpy(out, rounded + k, static_cast<std::size_t>(decimals));
      out += decimals;
    } else {
      const int zeros = std::min(decimals, -k);
      std::memset(out, '0', static_cast<std::size_t>(zeros));
      out += zeros;
      std::memcpy(out, rounded, r.length);
      out += r.length;
    }
  }
  return out;
}

std::string FormatFixed(double value, Count decimals) {
  char text[kMaxNumberText];
  return std::string(text, FormatFixedTo(text, value, decimals));
}

char* FormatScientificTo(char* out, double value, Count decimals) noexcept {
  decimals = std::clamp(decimals, Count{0}, kMaxDecimals);
  const DigitString ds = DigitStringOf(value);
  int k = ds.exponent;
  char rounded[kMaxDecimals + 3];
  const RoundedDigits r = RoundDigitString(ds.text(), decimals + 1, rounded);
  if (r.carried) ++k;  // and the last of the rounded places is dropped

  if (ds.negative) *out++ = '-';
  *out++ = rounded[0];
  if (decimals > 0) {
    *out++ = '.';
    std::memcpy(out, rounded + 1, static_cast<std::size_t>(decimals));
    out += decimals;
  }
  const int exponent = ds.text() == "0" ? 0 : k - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

std::string FormatScientific(double value) {
  char text[kMaxNumberText];
  return std::string(text, FormatScientificTo(text, value));
}

namespace {

// The two hex digits of every byte value, in one letter case.
struct HexPairs {
  char pairs[256][2];
  constexpr explicit HexPairs(const char* digits) : pairs{} {
    for (int b = 0; b < 256; ++b) {
      pairs[b][0] = digits[b >> 4];
      pairs[b][1] = digits[b & 0xF];
    }
  }
};
constexpr HexPairs kUpperHex("0123456789ABCDEF");
constexpr HexPairs kLowerHex("0123456789abcdef");

}  // namespace

char* FormatHex8To(char* out, Word word, bool upper_case) noexcept {
  const HexPairs& hex = upper_case ? kUpperHex : kLowerHex;
  for (int i = 3; i >= 0; --i, word >>= 8) std::memcpy(out + 2 * i, hex.pairs[word & 0xFF], 2);
  return out + 8;
}

// ---------------------------------------------------------------------------------------------------
// The format engine

namespace {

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
  const std::size_t width = static_cast<std::size_t>(c.width);
  if (body.size() >= width) {
    out += body;
  } else if (c.left_justify) {
    out += body;
    out.append(width - body.size(), ' ');
  } else if (c.zero_pad && numeric) {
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
  for (; i < format.size() && IsDigit(format[i]); ++i) value = std::min(value * 10 + (format[i] - '0'), 1'000'000);
  return value;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const FormatArg* next = args.begin();
  const FormatArg none{std::string_view()};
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
    for (bool flag = true; flag && i < format.size(); ) {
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
    char number[kMaxNumberText + 2];
    char* body = number + 1;  // room for a '+' or ' ' in front
    char* body_end = body;
    switch (type) {
      case 'd': {
        const auto word = take().word();
        const auto value = static_cast<std::int32_t>(word);
        if (value < 0) *body_end++ = '-';
        body_end = WriteUnsigned(body_end, value < 0 ? 0u - word : word);
        break;
      }
      case 'u':
        body_end = WriteUnsigned(body, take().word());
        break;
      case 'x':
      case 'X': {
        body_end = std::to_chars(body, body + 8, take().word(), 16).ptr;
        if (type == 'X') std::transform(body, body_end, body, [](char ch) { return ch >= 'a' ? char(ch - 32) : ch; });
        break;
      }
      case 's':
        AppendPadded(out, take().text(), c, false);
        continue;
      case 'f':
        body_end = FormatFixedTo(body, take().value(), c.precision < 0 ? 6 : c.precision);
        break;
      case 'E':
        body_end = FormatScientificTo(body, take().value(), c.precision < 0 ? 6 : c.precision);
        break;
      default:
        out += format.substr(start, i - start);  // not a conversion of this engine: copied, no value
        continue;
    }
    if ((type == 'd' || type == 'f' || type == 'E') && *body != '-' && (c.plus_sign || c.space_sign)) {
      *--body = c.plus_sign ? '+' : ' ';
    }
    AppendPadded(out, std::string_view(body, static_cast<std::size_t>(body_end - body)), c, true);
  }
  return out;
}

}  // namespace quorvel
