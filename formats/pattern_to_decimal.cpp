#include "formats/pattern_to_decimal.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "formats/decimal_natural.h"

namespace quorvel::formats {
namespace {

using detail::Dyadic;

// What a number's text takes besides its digits, at most: the sign, the point, 'e' and an exponent
// of up to twenty characters.
constexpr std::size_t kExponentRoom = 24;

// The value of a pattern that has one; for NaNs and infinities the text it prints as instead.
struct Value {
  std::optional<Dyadic> finite;
  std::optional<std::string> text;  // "inf", "-nan", ...; nullopt (none) for invalid patterns
};

Value ValueOf(const Format& format, const Pattern& pattern) {
  const Fields f = Decode(format, pattern);
  // The sign bit of a NaN that is the sign bit alone is no sign.
  const bool negative = f.negative && format.nans != NaNs::kNegativeZero;
  switch (f.kind) {
    case Class::kInvalid: return {};
    case Class::kInfinity: return {std::nullopt, negative ? "-inf" : "inf"};
    case Class::kQuietNaN:
    case Class::kSignallingNaN:
    case Class::kNaN: return {std::nullopt, negative ? "-nan" : "nan"};
    default: return {detail::ValueAt(format, f.negative, detail::Ordinal(format, f)), std::nullopt};
  }
}

// The first digits of a number written in a field of n digits (zeros above it), and whether a digit
// after them is not zero: all the shortest search reads of its bounds.
class Leading {
 public:
  Leading(const DecimalNatural& x, std::int64_t n, std::int64_t kept) : digits_(x.Digits(n, n - kept)) {
    rest_.assign(digits_.size() + 1, x.AnyDigitBelow(n - kept));
    for (std::size_t i = digits_.size(); i-- > 0;) rest_[i] = rest_[i + 1] || digits_[i] != '0';
  }
  const std::string& digits() const { return digits_; }
  char operator[](std::size_t i) const { return digits_[i]; }
  // A digit from the t-th on is not zero; requires t <= the digits kept.
  bool RestFrom(std::size_t t) const { return rest_[t] != 0; }

 private:
  std::string digits_;
  std::vector<char> rest_;
};

// Digit texts as integers: no sign, leading zeros allowed.
int CompareDigits(std::string_view a, std::string_view b) {
  auto significant = [](std::string_view s) {
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
  };
  a = significant(a);
  b = significant(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Requires a non-zero digit.
void DecrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '0') {
      --digits[i];
      return;
    }
    digits[i] = '9';
  }
}

bool IsOne(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first != std::string_view::npos && digits.substr(first) == "1";
}

// Rounds `v`, of n digits, to its first `t` digits, nearest, ties to even; requires t < the digits
// kept when t < n.
std::string RoundPrefix(const Leading& v, std::size_t t, std::size_t n) {
  std::string r = v.digits().substr(0, t);
  if (t < n) {
    const char next = v[t];
    const bool rest = v.RestFrom(t + 1);
    const bool odd = t > 0 && (v[t - 1] - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (rest || odd))) IncrementDigits(r);
  }
  return r;
}

// Clamps the digit text n (as an integer) into [lo, hi].
std::string Clamp(std::string n, const std::string& lo, const std::string& hi) {
  if (CompareDigits(n, lo) < 0) return lo;
  if (CompareDigits(n, hi) > 0) return hi;
  return n;
}

}  // namespace

namespace detail {
std::string NumberText(bool negative, std::string_view digits, std::int64_t low) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return negative ? "-0" : "0";
  const std::size_t last = digits.find_last_not_of('0');
  const std::string_view kept = digits.substr(first, last + 1 - first);
  const std::int64_t exponent = low + static_cast<std::int64_t>(digits.size() - 1 - first);
  std::string text = negative ? "-" : "";
  text.reserve(kept.size() + kExponentRoom);
  text += kept[0];
  if (kept.size() > 1) {
    text += '.';
    text += kept.substr(1);
  }
  text += 'e';
  text += std::to_string(exponent);
  return text;
}
}  // namespace detail

namespace {

// What a value's three texts are made from, for v = m x 2^e, as integers in units of 10^min(e-2, 0):
// the unit 2^(e-2), v itself (4m units) and, for v not zero, the ends of the interval that reads back
// to v. The exact value is v and the ulp four units, written with that exponent. Kept per thread, so
// that their room is reused from row to row.
struct Scaled {
  DecimalNatural unit, two_units, four_units, mid, lo, hi;
};

// Appends [-]D[.DDD]e[-]N for x x 10^low, "0" or "-0" for zero: detail::NumberText without the text.
void AppendNumber(std::string& out, bool negative, const DecimalNatural& x, std::int64_t low) {
  if (negative) out += '-';
  if (x.IsZero()) {
    out += '0';
    return;
  }
  const std::int64_t digits = x.DigitCount(), zeros = x.TrailingZeros();
  out.reserve(out.size() + static_cast<std::size_t>(digits) + kExponentRoom);
  x.AppendDigits(out, digits, digits - 1);
  if (digits - zeros > 1) {
    out += '.';
    x.AppendDigits(out, digits - 1, zeros);
  }
  out += 'e';
  out += std::to_string(low + digits - 1);
}

// Step 1: the values that read back to v form [v - a 2^(e-2), v + 2 x 2^(e-2)]: a is 1 at the bottom of
// a binade (the value below is nearer) except the lowest one, else 2. Only what the texts asked for is
// made: v always, four units for the ulp, the unit and the interval for the shortest text.
void Scale(const Format& format, const Dyadic& v, bool ulp, bool interval, Scaled& x) {
  if (!ulp && !interval) {
    x.mid.AssignScaled(v.m << 2, v.e - 2);
    return;
  }
  x.unit.AssignScaled(1, v.e - 2);
  x.mid = x.unit;
  x.mid.MultiplyBy(v.m << 2);
  x.two_units = x.unit;
  x.two_units.Add(x.unit);
  if (ulp) {
    x.four_units = x.two_units;
    x.four_units.Add(x.two_units);
  }
  if (!interval) return;
  const int p = format.precision();
  const int lowest_e = format.emin() - format.trailing_bits();
  const bool binade_bottom = v.m == Bit(p - 1) && v.e > lowest_e;
  x.lo = x.mid;
  x.lo.Subtract(binade_bottom ? x.unit : x.two_units);
  x.hi = x.mid;
  x.hi.Add(x.two_units);
}

// The shortest text of v, not zero. An end of the interval reads back to v when a tie goes to v: when
// its significand is even, or in a format of one significant bit (whose ties all go up) at the lower
// end. Past the largest finite value the next significand is even, so the upper end of the largest is
// in only where its own significand is even too, which rounding then keeps from overflowing.
void AppendShortest(std::string& out, const Format& format, const Dyadic& v, const Scaled& x) {
  const int p = format.precision();
  const bool even = !v.m.TestBit(0);
  const bool lo_in = even || p == 1;
  const bool hi_in = even && p > 1;
  const std::int64_t scale = std::min(v.e - 2, 0);
  const std::int64_t digits = x.hi.DigitCount();  // n: hi has the most
  const auto n = static_cast<std::size_t>(digits);

  // The search below stops by the place of the unit's first digit, 10^(u-1): lo and hi, three units
  // or more apart, differ at a place no lower, and from there on their prefixes as integers differ by
  // 2 or more, which ends it there at the latest. Step 4 reads the digit one place further and
  // whether any after that is not 0: the digits down to 10^(u-4) hold all that is read.
  const std::int64_t kept = std::min(digits, digits - x.unit.DigitCount() + 4);
  const Leading lo(x.lo, digits, kept), hi(x.hi, digits, kept), mid(x.mid, digits, kept);

  // Step 2: the coarsest place 10^(n-t) (t digits kept) with a multiple of it inside the interval.
  // Multiples of the coarsest place have the fewest significant digits.
  const std::size_t differ =
      std::mismatch(lo.digits().begin(), lo.digits().end(), hi.digits().begin()).first - lo.digits().begin();
  assert(differ < lo.digits().size());
  // The smallest kept multiple is lo's prefix plus lo_up, the largest hi's prefix less hi_down.
  auto lo_up = [&](std::size_t t) { return lo.RestFrom(t) || !lo_in ? 1 : 0; };
  auto hi_down = [&](std::size_t t) { return !hi.RestFrom(t) && !hi_in ? 1 : 0; };
  std::size_t t = 1;
  int gap = 0;  // hi's prefix less lo's, held at 3 once it is there (it only grows from 1 on)
  for (;; ++t) {
    if (t <= differ) {
      if (!lo.RestFrom(t) && lo_in) break;  // lo itself
      continue;
    }
    gap = std::min(3, gap * 10 + (hi[t - 1] - lo[t - 1]));
    if (gap >= lo_up(t) + hi_down(t)) break;
  }
  assert(t + 2 <= lo.digits().size() || static_cast<std::int64_t>(n) == kept);
  std::string smallest = lo.digits().substr(0, t), largest = hi.digits().substr(0, t);
  if (lo_up(t) != 0) IncrementDigits(smallest);
  if (hi_down(t) != 0) DecrementDigits(largest);

  // Step 3: among those multiples, the nearest to v, ties to even.
  std::string chosen = Clamp(RoundPrefix(mid, t, n), smallest, largest);
  std::int64_t low = static_cast<std::int64_t>(n - t) + scale;

  // Step 4: one digit at the place 10^j may also be matched by one digit at 10^(j-1) just below 10^j
  // (9 against 1e1 when the interval holds both). If v is below 10^j, the nearer of those wins; they
  // are never equally near (that would take v = 9.5 x 10^(j-1) with under four bits of precision).
  if (IsOne(chosen) && mid.digits().find_first_not_of('0') >= t && t < n) {
    std::string below_smallest = lo.digits().substr(0, t + 1);
    if (lo_up(t + 1) != 0) IncrementDigits(below_smallest);
    const std::string below = Clamp(RoundPrefix(mid, t + 1, n), below_smallest, "10");
    if (CompareDigits(below, "10") < 0) {
      chosen = below;
      low -= 1;
    }
  }
  out += detail::NumberText(v.negative, chosen, low);
}

}  // namespace

namespace {
// Those of the three texts asked for (not null); `none` where one does not exist.
void Texts(const Format& format, const Pattern& pattern, std::string* exact, std::string* shortest, std::string* ulp,
           std::string_view none) {
  const Value value = ValueOf(format, pattern);
  if (!value.finite) {
    const std::string_view text = value.text ? std::string_view(*value.text) : none;
    if (exact != nullptr) exact->assign(text);
    if (shortest != nullptr) shortest->assign(text);
    if (ulp != nullptr) ulp->assign(none);
    return;
  }
  const Dyadic& v = *value.finite;
  thread_local Scaled x;
  // Zero has no rounding interval: its shortest text is itself.
  Scale(format, v, ulp != nullptr, shortest != nullptr && !v.m.IsZero(), x);
  const std::int64_t scale = std::min(v.e - 2, 0);
  if (exact != nullptr) {
    exact->clear();
    AppendNumber(*exact, v.negative, x.mid, scale);
  }
  if (ulp != nullptr) {
    ulp->clear();
    AppendNumber(*ulp, false, x.four_units, scale);
  }
  if (shortest != nullptr) {
    shortest->clear();
    if (v.m.IsZero()) {
      // Appended to the cleared text: an assignment here is where GCC 12, inlining across files, sees a
      // copy of over 2^63 bytes that cannot happen.
      shortest->append(v.negative ? "-0" : "0");
    } else {
      AppendShortest(*shortest, format, v, x);
    }
  }
}

// A NUL byte stands for none: no text has one.
constexpr std::string_view kNoText{"\0", 1};
std::optional<std::string> Text(std::string text) {
  if (text == kNoText) return std::nullopt;
  return text;
}
}  // namespace

void ValueTexts(const Format& format, const Pattern& pattern, std::string& exact, std::string& shortest,
                std::string& ulp, std::string_view none) {
  Texts(format, pattern, &exact, &shortest, &ulp, none);
}

std::optional<std::string> ExactText(const Format& format, const Pattern& pattern) {
  std::string text;
  Texts(format, pattern, &text, nullptr, nullptr, kNoText);
  return Text(std::move(text));
}

std::optional<std::string> ShortestText(const Format& format, const Pattern& pattern) {
  std::string text;
  Texts(format, pattern, nullptr, &text, nullptr, kNoText);
  return Text(std::move(text));
}

std::optional<std::string> UlpText(const Format& format, const Pattern& pattern) {
  std::string text;
  Texts(format, pattern, nullptr, nullptr, &text, kNoText);
  return Text(std::move(text));
}

std::optional<std::string> ErrorText(const Format& format, const Pattern& result, const Decimal& decimal) {
  const Value value = ValueOf(format, result);
  assert(value.finite && decimal.kind == Decimal::Kind::kNumber);
  const Dyadic r = *value.finite;
  if (decimal.digits.empty() && r.m.IsZero()) return "0";
  if (r.m.IsZero()) {
    // Rounded to zero: the error is the text itself, negated, with an exponent of any size.
    std::string text;
    text.reserve(decimal.digits.size() + decimal.exponent_text.size() + 4);
    if (!decimal.negative) text += '-';
    text += decimal.digits[0];
    if (decimal.digits.size() > 1) text.append(".").append(decimal.digits, 1);
    text.append("e").append(decimal.exponent_text);
    return text;
  }
  // Both as integers in units of the lower of their last places, signed.
  const std::int64_t r_low = std::min(r.e, 0);
  if (decimal.exponent < r_low - kErrorReach) return std::nullopt;
  const std::int64_t t_low = decimal.exponent - static_cast<std::int64_t>(decimal.digits.size()) + 1;
  const std::int64_t low = std::min(r_low, t_low);
  DecimalNatural rn = DecimalNatural::Scaled(r.m, r.e);
  rn.MultiplyByPowerOfTen(r_low - low);
  DecimalNatural tn = DecimalNatural::FromDecimal(decimal.digits);
  tn.MultiplyByPowerOfTen(t_low - low);
  std::string text;
  // Without -0 a negative text may round to +0's neighbours of either sign: compare signed values.
  if (r.negative != decimal.negative) {
    // Opposite signs: |r| + |t| with r's sign.
    AppendNumber(text, r.negative, rn.Add(tn), low);
    return text;
  }
  const int c = Compare(rn, tn);
  if (c == 0) return "0";
  AppendNumber(text, decimal.negative == (c > 0), c > 0 ? rn.Subtract(tn) : tn.Subtract(rn), low);
  return text;
}

}  // namespace quorvel::formats
