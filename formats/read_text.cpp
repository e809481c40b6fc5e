// Decimal and pattern texts.
#include <algorithm>
#include <cctype>

#include "formats/exact_arithmetic.h"
#include "formats/ieee_formats.h"

namespace quorvel::formats {
namespace {

// Exponents are held within this in Decimal::exponent: far past every format's range, far below
// overflow of the sums made with them.
constexpr std::int64_t kExponentHold = 100'000'000'000'000'000;  // 10^17
constexpr std::size_t kExponentDigitsHeld = 17;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::string AddDigits(std::string_view a, std::string_view b) {
  std::string sum;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int d = carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    sum += static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return sum;
}

// The signed decimal text of (written, a magnitude in digits with its sign) + offset, exactly.
std::string ExactSum(bool written_negative, const std::string& written, std::int64_t offset) {
  const bool offset_negative = offset < 0;
  const std::string magnitude = std::to_string(offset_negative ? -static_cast<std::uint64_t>(offset)
                                                               : static_cast<std::uint64_t>(offset));
  std::string result;
  bool negative = written_negative;
  if (written_negative == offset_negative) {
    result = AddDigits(written, magnitude);
  } else if (detail::CompareDigits(written, magnitude) >= 0) {
    result = detail::SubtractDigits(written, magnitude);
  } else {
    result = detail::SubtractDigits(magnitude, written);
    negative = offset_negative;
  }
  result = detail::StripLeadingZeros(result);
  if (result.empty()) return "0";
  return negative ? "-" + result : result;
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

  // Step 1: digits[.digits] or .digits
  std::size_t at = 0;
  while (at < text.size() && IsDigit(text[at])) ++at;
  const std::string_view integer = text.substr(0, at);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    const std::size_t start = ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    fraction = text.substr(start, at - start);
    if (fraction.empty()) return std::nullopt;
  } else if (integer.empty()) {
    return std::nullopt;
  }

  // Step 2: the exponent, [eE][+-]digits, kept as text since it may have any length.
  bool exponent_negative = false;
  std::string_view written;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    written = text.substr(start, at - start);
    if (written.empty()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  // Step 3: the significant digits and the exponent of the first of them.
  std::string all(integer);
  all += fraction;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    d.exponent_text = "0";
    return d;  // zero, with its sign
  }
  const std::size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last + 1 - first);
  const std::int64_t offset = static_cast<std::int64_t>(integer.size()) - 1 - static_cast<std::int64_t>(first);

  const std::string exponent_digits = detail::StripLeadingZeros(written);
  if (exponent_digits.size() <= kExponentDigitsHeld) {
    const std::int64_t value = exponent_digits.empty() ? 0 : std::stoll(exponent_digits);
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
  constexpr std::size_t kMaxDigits = 32;
  Pattern value = 0;
  std::size_t digits = 0;
  for (const char c : text.substr(2)) {
    if (c == '_') continue;
    int nibble;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    if (++digits <= kMaxDigits) value = value << 4 | static_cast<Pattern>(nibble);
  }
  if (!format) format = FormatOfHexDigits(digits);
  if (!format || digits != static_cast<std::size_t>(2 * format->bytes())) return std::nullopt;
  return PatternText{*format, Reorder(value, format->bytes(), order)};
}

}  // namespace quorvel::formats
