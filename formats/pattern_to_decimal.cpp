// Pattern to decimal, exactly: every value of a format is m x 2^e, whose decimal expansion is finite.
#include <algorithm>
#include <cassert>

#include "formats/exact_arithmetic.h"
#include "formats/ieee_formats.h"

namespace quorvel::formats {
namespace {

using detail::Bit;
using detail::Dyadic;
using detail::u128;

// The value of a pattern that has one; for NaNs and infinities the text it prints as instead.
struct Value {
  std::optional<Dyadic> finite;
  std::optional<std::string> text;  // "inf", "-nan", ...; nullopt (none) for invalid patterns
};

Value ValueOf(const Format& format, Pattern pattern) {
  const Fields f = Decode(format, pattern);
  switch (f.kind) {
    case Class::kInvalid: return {};
    case Class::kInfinity: return {std::nullopt, f.negative ? "-inf" : "inf"};
    case Class::kQuietNaN:
    case Class::kSignallingNaN: return {std::nullopt, f.negative ? "-nan" : "nan"};
    default: return {detail::ValueAt(format, f.negative, detail::Ordinal(format, f)), std::nullopt};
  }
}

// The digits of a dyadic value and the weight of their last one.
struct Digits {
  std::string digits;
  std::int64_t low;
};
Digits DigitsOf(u128 m, int e) { return {detail::DyadicDigits(m, e), std::min(e, 0)}; }

// Rounds the digit string `v` to its first `t` digits, nearest, ties to even.
std::string RoundPrefix(const std::string& v, std::size_t t) {
  std::string n = v.substr(0, t);
  if (t < v.size()) {
    const char next = v[t];
    const bool rest = v.find_first_not_of('0', t + 1) != std::string::npos;
    const bool odd = t > 0 && (v[t - 1] - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (rest || odd))) detail::IncrementDigits(n);
  }
  return n;
}

// Clamps the digit string n (as an integer) into [lo, hi].
std::string Clamp(std::string n, const std::string& lo, const std::string& hi) {
  if (detail::CompareDigits(n, lo) < 0) return lo;
  if (detail::CompareDigits(n, hi) > 0) return hi;
  return n;
}

}  // namespace

std::optional<std::string> ExactText(const Format& format, Pattern pattern) {
  const Value value = ValueOf(format, pattern);
  if (!value.finite) return value.text;
  const Digits d = DigitsOf(value.finite->m, value.finite->e);
  return detail::NumberText(value.finite->negative, d.digits, d.low);
}

std::optional<std::string> UlpText(const Format& format, Pattern pattern) {
  const Value value = ValueOf(format, pattern);
  if (!value.finite) return std::nullopt;
  const Digits d = DigitsOf(1, value.finite->e);  // e is already max(E, emin) - p + 1
  return detail::NumberText(false, d.digits, d.low);
}

std::optional<std::string> ShortestText(const Format& format, Pattern pattern) {
  const Value value = ValueOf(format, pattern);
  if (!value.finite) return value.text;
  const Dyadic v = *value.finite;
  if (v.m == 0) return v.negative ? "-0" : "0";

  // Step 1: the values that read back to v form [v - a 2^(e-2), v + 2 x 2^(e-2)]: a is 1 at the bottom
  // of a binade (the value below is nearer) except the first normal one, else 2. The ends read back to v
  // when its significand is even (ties to even); the end past the largest finite value never does, and
  // there the significand is odd.
  const int p = format.precision();
  const bool binade_bottom = v.m == Bit(p - 1) && v.e > format.emin() - p + 1;
  const u128 a = binade_bottom ? 1 : 2;
  const bool inclusive = (v.m & 1) == 0;
  // As integers in units of 10^scale: all three are exact.
  const int e = v.e - 2;
  std::string lo = detail::DyadicDigits(4 * v.m - a, e);
  std::string hi = detail::DyadicDigits(4 * v.m + 2, e);
  std::string mid = detail::DyadicDigits(4 * v.m, e);
  const std::int64_t scale = std::min(e, 0);
  const std::size_t n = std::max({lo.size(), hi.size(), mid.size()});
  lo.insert(0, n - lo.size(), '0');
  hi.insert(0, n - hi.size(), '0');
  mid.insert(0, n - mid.size(), '0');

  // Step 2: the coarsest place 10^(n-t) (t digits kept) with a multiple of it inside the interval.
  // Multiples of the coarsest place have the fewest significant digits. lo_rest[t]: lo has non-zero
  // digits from t on.
  std::vector<bool> lo_rest(n + 1, false), hi_rest(n + 1, false);
  for (std::size_t i = n; i-- > 0;) {
    lo_rest[i] = lo_rest[i + 1] || lo[i] != '0';
    hi_rest[i] = hi_rest[i + 1] || hi[i] != '0';
  }
  const std::size_t differ = std::mismatch(lo.begin(), lo.end(), hi.begin()).first - lo.begin();
  assert(differ < n);
  // The smallest kept multiple is lo's prefix plus lo_up, the largest hi's prefix less hi_down.
  auto lo_up = [&](std::size_t t) { return lo_rest[t] || !inclusive ? 1 : 0; };
  auto hi_down = [&](std::size_t t) { return !hi_rest[t] && !inclusive ? 1 : 0; };
  std::size_t t = 1;
  int gap = 0;  // hi's prefix less lo's, held at 3 once it is there (it only grows from 1 on)
  for (;; ++t) {
    if (t <= differ) {
      if (!lo_rest[t] && inclusive) break;  // lo itself
      continue;
    }
    gap = std::min(3, gap * 10 + (hi[t - 1] - lo[t - 1]));
    if (gap >= lo_up(t) + hi_down(t)) break;
  }
  std::string smallest = lo.substr(0, t), largest = hi.substr(0, t);
  if (lo_up(t) != 0) detail::IncrementDigits(smallest);
  if (hi_down(t) != 0) largest = detail::SubtractDigits(largest, "1");

  // Step 3: among those multiples, the nearest to v, ties to even.
  std::string chosen = Clamp(RoundPrefix(mid, t), smallest, largest);
  std::int64_t low = static_cast<std::int64_t>(n - t) + scale;

  // Step 4: one digit at the place 10^j may also be matched by one digit at 10^(j-1) just below 10^j
  // (9 against 1e1 when the interval holds both). If v is below 10^j, the nearer of those wins; they
  // are never equally near (that would take v = 9.5 x 10^(j-1) with under four bits of precision).
  if (detail::StripLeadingZeros(chosen) == "1" && detail::StripLeadingZeros(mid.substr(0, t)).empty() && t < n) {
    std::string below_smallest = lo.substr(0, t + 1);
    if (lo_up(t + 1) != 0) detail::IncrementDigits(below_smallest);
    const std::string below = Clamp(RoundPrefix(mid, t + 1), below_smallest, "10");
    if (detail::CompareDigits(below, "10") < 0) {
      chosen = below;
      low -= 1;
    }
  }
  return detail::NumberText(v.negative, chosen, low);
}

std::string ErrorText(const Format& format, Pattern result, const Decimal& decimal) {
  const Value value = ValueOf(format, result);
  assert(value.finite && decimal.kind == Decimal::Kind::kNumber);
  const Dyadic r = *value.finite;
  if (decimal.digits.empty()) return "0";
  if (r.m == 0) {
    // Rounded to zero: the error is the text itself, negated, with an exponent of any size.
    std::string text = decimal.negative ? "" : "-";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
    return text + "e" + decimal.exponent_text;
  }
  // Both sides as integers in units of the lower of their last places; the result and the text have
  // the same sign, so the error is that sign times |result| - |text|.
  Digits rd = DigitsOf(r.m, r.e);
  std::string td = decimal.digits;
  const std::int64_t t_low = decimal.exponent - static_cast<std::int64_t>(td.size() - 1);
  const std::int64_t low = std::min(rd.low, t_low);
  rd.digits.append(static_cast<std::size_t>(rd.low - low), '0');
  td.append(static_cast<std::size_t>(t_low - low), '0');
  const int c = detail::CompareDigits(rd.digits, td);
  if (c == 0) return "0";
  const std::string magnitude = c > 0 ? detail::SubtractDigits(rd.digits, td) : detail::SubtractDigits(td, rd.digits);
  return detail::NumberText(decimal.negative == (c > 0), magnitude, low);
}

}  // namespace quorvel::formats
