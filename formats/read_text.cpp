// Decimal and pattern texts.
#include "formats/read_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "formats/decimal_natural.h"

namespace quorvel::formats {
namespace {

// Exponents are held within this in Decimal::exponent: far past every format's range, far below
// overflow of the sums made with them.
constexpr std::int64_t kExponentHold = 100'000'000'000'000'000;  // 10^17
constexpr std::size_t kExponentDigitsHeld = 17;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits from `at`: eight bytes at a time while all eight are digits (each
// byte's high half is 3, and still is with 6 added, which takes ':' to '?' to 0x40 and on), then
// one by one.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kHigh = 0xF0F0'F0F0'F0F0'F0F0ULL, kSix = 0x0606'0606'0606'0606ULL;
  constexpr std::uint64_t kThrees = 0x3030'3030'3030'3030ULL;
  for (std::uint64_t v = 0; at + 8 <= text.size(); at += 8) {
    std::memcpy(&v, text.data() + at, 8);
    if ((v & kHigh) != kThrees || ((v + kSix) & kHigh) != kThrees) break;
  }
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

bool IsWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// The signed decimal text of (written, a magnitude in digits with its sign) + offset, exactly.
std::string ExactSum(bool written_negative, std::string_view written, std::int64_t offset) {
  const bool offset_negative = offset < 0;
  const DecimalNatural magnitude(offset_negative ? -static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset));
  DecimalNatural result = DecimalNatural::FromDecimal(written);
  bool negative = written_negative;
  if (written_negative == offset_negative) {
    result.Add(magnitude);
  } else if (Compare(result, magnitude) >= 0) {
    result.Subtract(magnitude);
  } else {
    DecimalNatural flipped = magnitude;
    result = flipped.Subtract(result);
    negative = offset_negative;
  }
  if (result.IsZero()) return "0";
  std::string text = negative ? "-" : "";
  result.AppendDigits(text, result.DigitCount(), 0);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  Decimal d;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    d.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (IsWord(text, "inf") || IsWord(text, "infinity")) {
    d.kind = Decimal::Kind::kInfinity;
    return d;
  }
  if (IsWord(text, "nan")) {
    d.kind = Decimal::Kind::kNaN;
    return d;
  }

  // Step 1: digits[.[digits]] or .digits
  std::size_t at = 0;
  at = SkipDigits(text, at);
  const std::string_view integer = text.substr(0, at);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    const std::size_t start = ++at;
    at = SkipDigits(text, at);
    fraction = text.substr(start, at - start);
  }
  if (integer.empty() && fraction.empty()) return std::nullopt;

  // Step 2: the exponent, [eE][+-]digits, kept as text since it may have any length.
  bool exponent_negative = false;
  std::string_view written;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
    const std::size_t start = at;
    at = SkipDigits(text, at);
    written = text.substr(start, at - start);
    if (written.empty()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  // Step 3: the significant digits and the exponent of the first of them: the integer part and the
  // fraction read as one string of digits, without the zeros at either end.
  constexpr std::size_t npos = std::string_view::npos;
  const std::size_t integer_first = integer.find_first_not_of('0'), fraction_last = fraction.find_last_not_of('0');
  if (integer_first == npos && fraction_last == npos) {
    d.exponent_text = "0";
    return d;  // zero, with its sign
  }
  std::size_t first = 0;
  if (fraction_last == npos) {
    first = integer_first;
    d.digits = integer.substr(first, integer.find_last_not_of('0') + 1 - first);
  } else if (integer_first == npos) {
    const std::size_t fraction_first = fraction.find_first_not_of('0');
    first = integer.size() + fraction_first;
    d.digits = fraction.substr(fraction_first, fraction_last + 1 - fraction_first);
  } else {
    first = integer_first;
    d.digits.reserve(integer.size() - first + fraction_last + 1);
    d.digits.append(integer.substr(first)).append(fraction.substr(0, fraction_last + 1));
  }
  const std::int64_t offset = static_cast<std::int64_t>(integer.size()) - 1 - static_cast<std::int64_t>(first);

  const std::size_t exponent_first = std::min(written.find_first_not_of('0'), written.size());
  const std::string_view exponent_digits = written.substr(exponent_first);
  if (exponent_digits.size() <= kExponentDigitsHeld) {
    std::int64_t value = 0;
    for (const char c : exponent_digits) value = value * 10 + (c - '0');
    d.exponent = (exponent_negative ? -value : value) + offset;
    d.exponent_text = std::to_string(d.exponent);
  } else {
    d.exponent_text = ExactSum(exponent_negative, exponent_digits, offset);
    d.exponent = exponent_negative ? -kExponentHold : kExponentHold;
  }
  d.exponent = std::clamp(d.exponent, -kExponentHold, kExponentHold);
  return d;
}

std::optional<PatternText> ParsePattern(std::string_view text, std::optional<Format> format, ByteOrder order) {
  if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  constexpr std::size_t kMaxDigits = Pattern::kBits / 4;
  Pattern value = 0;
  std::size_t digits = 0;
  for (const char c : text.substr(2)) {
    if (c == '_') continue;
    const int nibble = HexValue(c);
    if (nibble < 0) return std::nullopt;
    if (++digits <= kMaxDigits) value = value << 4 | Pattern{static_cast<std::uint64_t>(nibble)};
  }
  if (!format) format = FormatOfHexDigits(digits);
  if (!format || digits != static_cast<std::size_t>(format->hex_digits())) return std::nullopt;
  if (!(value >> format->total_bits()).IsZero()) return std::nullopt;
  return PatternText{*format, Reorder(value, *format, order)};
}

}  // namespace quorvel::formats
