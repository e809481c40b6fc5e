// Decimal and pattern texts.
#include "formats/read_text.h"

#include <algorithm>
#include <cstdint>

#include "bytes/byte_classes.h"
#include "bytes/powers_of_ten.h"
#include "bytes/word_scans.h"
#include "formats/decimal_natural.h"

namespace quorvel::formats {
namespace {

using bytes::EqualIgnoringCase;
using bytes::IsDigit;

// Exponents are held within bytes::kExponentLimit (10^17) in Decimal::exponent: far past every
// format's range, far below overflow of the sums made with them. Up to this many digits are read as
// they stand.
constexpr std::size_t kExponentDigitsHeld = 17;
static_assert(bytes::kPowersOfTen[kExponentDigitsHeld] == bytes::kExponentLimit);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The end of the run of digits from `at`: eight bytes at a time while all eight are digits, then one
// by one.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at + 8 <= text.size() && bytes::AllDigits(bytes::LoadEight(text.data() + at))) at += 8;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The signed decimal text of (written, a magnitude in digits with its sign) + offset, exactly.
std::string ExactSum(bool written_negative, std::string_view written, std::int64_t offset) {
  const bool offset_negative = offset < 0;
  const DecimalNatural magnitude(offset_negative ? -static_cast<std::uint64_t>(offset)
                                                 : static_cast<std::uint64_t>(offset));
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

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

DecimalRead ParseStrictDecimal(std::string_view text) {
  const std::string_view trimmed = Trimmed(text);
  const auto skipped = static_cast<std::size_t>(trimmed.data() - text.data());  // `at` counts from `text`
  text = trimmed;
  DecimalRead read;
  Decimal& d = read.decimal;
  std::size_t sign = 0;
  const auto refuse = [&](DecimalError error, std::size_t at) {
    read.error = error;
    read.at = skipped + sign + at;
    return read;
  };
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    d.negative = text[0] == '-';
    text.remove_prefix(1);
    sign = 1;
  }
  if (EqualIgnoringCase(text, "inf") || EqualIgnoringCase(text, "infinity")) {
    d.kind = Decimal::Kind::kInfinity;
    return read;
  }
  if (EqualIgnoringCase(text, "nan")) {
    d.kind = Decimal::Kind::kNaN;
    return read;
  }

  // Step 1: digits[.[digits]] or .digits
  std::size_t at = SkipDigits(text, 0);
  const std::string_view integer = text.substr(0, at);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    const std::size_t start = ++at;
    at = SkipDigits(text, at);
    fraction = text.substr(start, at - start);
  }
  if (integer.empty() && fraction.empty()) return refuse(DecimalError::kNoDigits, at);

  // Step 2: the exponent, [eE][+-]digits, kept as text since it may have any length.
  bool exponent_negative = false;
  std::string_view written;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
    const std::size_t start = at;
    at = SkipDigits(text, at);
    written = text.substr(start, at - start);
    if (written.empty()) return refuse(DecimalError::kNoExponentDigits, at);
  }
  if (at != text.size()) return refuse(DecimalError::kTextAfter, at);

  // Step 3: the exponent as written, held, and the exponent of the last digit written.
  const std::size_t exponent_first = std::min(written.find_first_not_of('0'), written.size());
  const std::string_view exponent_digits = written.substr(exponent_first);
  const bool exponent_held = exponent_digits.size() <= kExponentDigitsHeld;
  std::int64_t exponent_value = exponent_negative ? -bytes::kExponentLimit : bytes::kExponentLimit;
  if (exponent_held) {
    exponent_value = 0;
    for (const char c : exponent_digits) exponent_value = exponent_value * 10 + (c - '0');
    if (exponent_negative) exponent_value = -exponent_value;
  }
  d.quantum = std::clamp(exponent_value - static_cast<std::int64_t>(fraction.size()), -bytes::kExponentLimit,
                         bytes::kExponentLimit);

  // Step 4: the significant digits and the exponent of the first of them: the integer part and the
  // fraction read as one string of digits, without the zeros at either end.
  constexpr std::size_t npos = std::string_view::npos;
  const std::size_t integer_first = integer.find_first_not_of('0'), fraction_last = fraction.find_last_not_of('0');
  if (integer_first == npos && fraction_last == npos) {
    d.exponent_text = "0";
    return read;  // zero, with its sign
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

  if (exponent_held) {
    d.exponent = exponent_value + offset;
    d.exponent_text = std::to_string(d.exponent);
  } else {
    d.exponent_text = ExactSum(exponent_negative, exponent_digits, offset);
    d.exponent = exponent_negative ? -bytes::kExponentLimit : bytes::kExponentLimit;
  }
  d.exponent = std::clamp(d.exponent, -bytes::kExponentLimit, bytes::kExponentLimit);
  return read;
}

PatternRead ParsePattern(std::string_view text, std::optional<Format> format, ByteOrder order) {
  PatternRead read;
  if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    read.error = PatternError::kNoPrefix;
    return read;
  }
  constexpr std::size_t kMaxDigits = Pattern::kBits / 4;
  Pattern value = 0;
  std::size_t& digits = read.digits;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') continue;
    const int nibble = bytes::HexDigitValue(c);
    if (nibble < 0) {
      read.error = PatternError::kNotAHexDigit;
      read.at = i;
      return read;
    }
    if (++digits <= kMaxDigits) value = value << 4 | Pattern{static_cast<std::uint64_t>(nibble)};
  }
  if (!format) format = FormatOfHexDigits(digits);
  if (!format || digits != static_cast<std::size_t>(format->hex_digits())) {
    read.error = PatternError::kDigitCount;
  } else if (!(value >> format->total_bits()).IsZero()) {
    read.error = PatternError::kBitsAboveWidth;
  } else {
    read.value = PatternText{*format, Reorder(value, *format, order)};
  }
  return read;
}

}  // namespace quorvel::formats
