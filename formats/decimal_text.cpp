// Decimal texts into the decimal formats, and the texts of their data.
#include "formats/decimal_text.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "formats/decimal_encoding.h"
#include "formats/pattern_to_decimal.h"

namespace quorvel::formats {
namespace {

// The scientific string writes a number without an exponent down to this exponent of its first digit.
constexpr std::int64_t kLeastPlainExponent = -6;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Removes `word` (lower case) from the front of `text` in any case; whether it was there.
bool TakePrefix(std::string_view& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  text.remove_prefix(word.size());
  return true;
}

// Requires at most 38 digits.
Coefficient FromDigits(std::string_view digits) {
  Coefficient c = 0;
  for (const char d : digits) c = c * 10 + static_cast<unsigned>(d - '0');
  return c;
}

bool Nearest(RoundingMode mode) { return mode == RoundingMode::kNearestEven || mode == RoundingMode::kNearestAway; }
// Does an inexact value of this sign round away from zero in a directed mode?
bool DirectedAway(RoundingMode mode, bool negative) {
  return (mode == RoundingMode::kUp && !negative) || (mode == RoundingMode::kDown && negative);
}

DecimalRounded Done(const DecimalFormat& format, const DecimalValue& value, Rounding rounding) {
  return DecimalRounded{value, Encode(format, value), rounding};
}

// A value past the largest finite one, after rounding.
DecimalRounded Overflow(const DecimalFormat& format, bool negative, RoundingMode mode, bool saturate) {
  if (saturate || !(Nearest(mode) || DirectedAway(mode, negative))) {
    return Done(format, LargestFinite(format, negative), Rounding::kOverflow);
  }
  return Done(format, DecimalValue{negative, DecimalKind::kInfinity, 0, 0}, Rounding::kOverflow);
}

// Digit texts as integers of the same length.
int CompareDigits(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
// a - b, both of one length, a >= b.
std::string SubtractDigits(std::string a, std::string_view b) {
  int borrow = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    int d = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = d < 0 ? 1 : 0;
    a[i] = static_cast<char>('0' + d + 10 * borrow);
  }
  return a;
}
// a + b, both of one length; one digit longer.
std::string AddDigits(std::string_view a, std::string_view b) {
  std::string sum(a.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const int d = (a[i] - '0') + (b[i] - '0') + carry;
    carry = d / 10;
    sum[i + 1] = static_cast<char>('0' + d % 10);
  }
  sum[0] = static_cast<char>('0' + carry);
  return sum;
}

}  // namespace

std::optional<DecimalInput> ParseDecimalInput(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  DecimalInput input;
  input.signalling = TakePrefix(t, "snan");
  if (input.signalling || TakePrefix(t, "nan")) {
    if (!std::all_of(t.begin(), t.end(), IsDigit)) return std::nullopt;
    input.decimal.kind = Decimal::Kind::kNaN;
    input.decimal.negative = negative;
    input.payload = t.substr(std::min(t.find_first_not_of('0'), t.size()));
    return input;
  }
  DecimalRead read = ParseStrictDecimal(text);
  if (!read) return std::nullopt;
  input.decimal = std::move(read.decimal);
  return input;
}

DecimalRounded Round(const DecimalFormat& format, const DecimalInput& input, RoundingMode mode, bool saturate) {
  const Decimal& d = input.decimal;
  const bool negative = d.negative;
  const int p = format.digits();
  const std::int64_t least = format.quantum_min(), greatest = format.quantum_max();

  // Step 0: NaNs, infinities and zeros.
  switch (d.kind) {
    case Decimal::Kind::kNaN:
      if (input.payload.size() > static_cast<std::size_t>(p - 1)) {
        return Done(format, DecimalValue{false, DecimalKind::kQuietNaN, 0, 0}, Rounding::kInvalid);
      }
      return Done(format,
                  DecimalValue{negative, input.signalling ? DecimalKind::kSignallingNaN : DecimalKind::kQuietNaN,
                               FromDigits(input.payload), 0},
                  Rounding::kExact);
    case Decimal::Kind::kInfinity:
      if (saturate) return Done(format, LargestFinite(format, negative), Rounding::kOverflow);
      return Done(format, DecimalValue{negative, DecimalKind::kInfinity, 0, 0}, Rounding::kExact);
    case Decimal::Kind::kNumber: break;
  }
  if (d.digits.empty()) {
    const std::int64_t e = std::clamp(d.quantum, least, greatest);
    return Done(format, DecimalValue{negative, DecimalKind::kFinite, 0, static_cast<int>(e)},
                e == d.quantum ? Rounding::kExact : Rounding::kClamped);
  }

  // Step 1: k, the exponent of the first digit: 10^k <= |x| < 10^(k+1). Past emax it is past the largest.
  const std::int64_t k = d.exponent;
  const auto n = static_cast<std::int64_t>(d.digits.size());
  if (k > format.emax()) return Overflow(format, negative, mode, saturate);

  // Step 2: the exponent of the result's last digit: the text's own quantum, unless its coefficient
  // would need more than p digits or the quantum lies under the least; then m digits of the text are
  // kept (none where it lies wholly under half the least unit, m <= 0).
  std::int64_t e = std::max({d.quantum, least, k - p + 1});
  const std::int64_t m = k - e + 1;
  Coefficient c =
      FromDigits(std::string_view(d.digits).substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(m, 0, n))));
  if (m > n) c *= PowerOfTen(static_cast<int>(m - n));
  const bool exact = m >= n;

  // Step 3: the dropped digits against half a unit, and the mode, decide. The text has no trailing
  // zero, so digits after the first dropped one are not all zero when there are any; a text wholly
  // under the unit's tenth (m < 0) is under half of it.
  bool up = false;
  if (!exact) {
    const int next = m >= 0 ? d.digits[static_cast<std::size_t>(m)] - '0' : 0;
    const bool rest = m < 0 || m + 1 < n;
    const int half = next > 5 || (next == 5 && rest) ? 1 : next == 5 ? 0 : -1;
    switch (mode) {
      case RoundingMode::kNearestEven: up = half > 0 || (half == 0 && c % 2 == 1); break;
      case RoundingMode::kNearestAway: up = half >= 0; break;
      case RoundingMode::kTowardZero: up = false; break;
      case RoundingMode::kUp: up = !negative; break;
      case RoundingMode::kDown: up = negative; break;
    }
  }
  if (up && ++c == PowerOfTen(p)) {
    c /= 10;
    ++e;
  }

  // Step 4: past the largest after rounding; an exponent above the greatest (an exact text only, with
  // fewer than p digits) is brought down by padding the coefficient with zeros.
  if (c != 0 && e + CoefficientDigits(c) - 1 > format.emax()) return Overflow(format, negative, mode, saturate);
  Rounding rounding = exact ? Rounding::kExact : k < format.emin() ? Rounding::kUnderflow : Rounding::kRounded;
  if (e > greatest) {
    assert(exact);
    c *= PowerOfTen(static_cast<int>(e - greatest));
    e = greatest;
    rounding = Rounding::kClamped;
  }
  return Done(format, DecimalValue{negative, DecimalKind::kFinite, c, static_cast<int>(e)}, rounding);
}

std::string ScientificText(const DecimalValue& value) {
  std::string text = value.negative ? "-" : "";
  switch (value.kind) {
    case DecimalKind::kInfinity: return text + "Infinity";
    case DecimalKind::kQuietNaN:
    case DecimalKind::kSignallingNaN:
      text += value.kind == DecimalKind::kSignallingNaN ? "sNaN" : "NaN";
      if (value.coefficient != 0) text += CoefficientText(value.coefficient);
      return text;
    case DecimalKind::kFinite: break;
  }
  const std::string digits = CoefficientText(value.coefficient);
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t adjusted = value.exponent + count - 1;
  if (value.exponent <= 0 && adjusted >= kLeastPlainExponent) {
    const std::int64_t point = count + value.exponent;  // digits before the point
    if (value.exponent == 0) {
      text += digits;
    } else if (point > 0) {
      text += std::string_view(digits).substr(0, static_cast<std::size_t>(point));
      text += '.';
      text += std::string_view(digits).substr(static_cast<std::size_t>(point));
    } else {
      text += "0.";
      text.append(static_cast<std::size_t>(-point), '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (count > 1) {
    text += '.';
    text += std::string_view(digits).substr(1);
  }
  text += adjusted >= 0 ? "E+" : "E-";
  text += std::to_string(adjusted >= 0 ? adjusted : -adjusted);
  return text;
}

std::string ExactText(const DecimalValue& value) {
  switch (value.kind) {
    case DecimalKind::kInfinity: return value.negative ? "-inf" : "inf";
    case DecimalKind::kQuietNaN:
    case DecimalKind::kSignallingNaN: return value.negative ? "-nan" : "nan";
    case DecimalKind::kFinite: break;
  }
  return detail::NumberText(value.negative, CoefficientText(value.coefficient), value.exponent);
}

std::optional<std::string> UlpText(const DecimalValue& value) {
  if (value.kind != DecimalKind::kFinite) return std::nullopt;
  return detail::NumberText(false, "1", value.exponent);
}

bool ErrorDecimal(const DecimalValue& result, const Decimal& text, Decimal& error) {
  assert(result.kind == DecimalKind::kFinite && text.kind == Decimal::Kind::kNumber);
  if (result.coefficient == 0) {
    // Rounded to zero: the error is the text itself, negated, with an exponent of any size.
    error = text;
    error.negative = !text.digits.empty() && !text.negative;
    return true;
  }
  // Both as digit strings of one length, in units of the lower of their last places.
  const std::string r = CoefficientText(result.coefficient);
  const std::int64_t r_low = result.exponent, r_high = r_low + static_cast<std::int64_t>(r.size());
  const std::int64_t t_low = text.exponent - static_cast<std::int64_t>(text.digits.size()) + 1;
  const std::int64_t t_high = text.digits.empty() ? r_high : text.exponent + 1;
  const std::int64_t low = text.digits.empty() ? r_low : std::min(r_low, t_low);
  const std::int64_t high = std::max(r_high, t_high);
  if (high - low > static_cast<std::int64_t>(text.digits.size() + kMaxErrorDigits)) return false;
  const auto width = static_cast<std::size_t>(high - low);
  auto placed = [&](std::string_view digits, std::int64_t digits_low) {
    std::string s(width, '0');
    if (digits.empty()) return s;
    std::copy(digits.begin(), digits.end(),
              s.begin() + static_cast<std::ptrdiff_t>(high - digits_low - static_cast<std::int64_t>(digits.size())));
    return s;
  };
  const std::string rd = placed(r, r_low), td = placed(text.digits, t_low);
  if (result.negative != text.negative) {
    detail::SetNumber(error, result.negative, AddDigits(rd, td), low);
    return true;
  }
  const int c = CompareDigits(rd, td);
  if (c == 0) {
    detail::SetNumber(error, false, "0", 0);
    return true;
  }
  detail::SetNumber(error, text.negative == (c > 0), c > 0 ? SubtractDigits(rd, td) : SubtractDigits(td, rd), low);
  return true;
}

std::optional<std::string> ErrorText(const DecimalValue& result, const Decimal& text) {
  Decimal error;
  if (!ErrorDecimal(result, text, error)) return std::nullopt;
  return DecimalText(error);
}

}  // namespace quorvel::formats
