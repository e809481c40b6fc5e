#include "formats/pattern_to_decimal.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <vector>

#include "formats/decimal_natural.h"

namespace quorvel::formats {
namespace {

using detail::Dyadic;

// The value of a pattern: a number, an infinity or a NaN, each with its sign; none for invalid patterns.
struct Value {
  bool exists = false;
  Decimal::Kind kind = Decimal::Kind::kNumber;
  Dyadic finite;  // of a number, its sign included
};

Value ValueOf(const Format& format, const Pattern& pattern) {
  const Fields f = Decode(format, pattern);
  // The sign bit of a NaN that is the sign bit alone is no sign.
  const bool negative = f.negative && format.nans != NaNs::kNegativeZero;
  switch (f.kind) {
    case Class::kInvalid: return {};
    case Class::kInfinity: return {true, Decimal::Kind::kInfinity, Dyadic{negative}};
    case Class::kQuietNaN:
    case Class::kSignallingNaN:
    case Class::kNaN: return {true, Decimal::Kind::kNaN, Dyadic{negative}};
    default: return {true, Decimal::Kind::kNumber, detail::ValueAt(format, f.negative, detail::Ordinal(format, f))};
  }
}

// The exponent and its text. Cleared, then appended to: assign's path for a text that may overlap the
// string's own is where GCC 12, inlining across files, sees a copy of over 2^63 bytes that cannot happen.
void SetExponent(Decimal& out, std::int64_t exponent) {
  char text[24];
  char* const end = std::to_chars(text, text + sizeof text, exponent).ptr;
  out.exponent = exponent;
  out.exponent_text.clear();
  out.exponent_text.append(text, static_cast<std::size_t>(end - text));
}

// A number with no digits yet: zero of that sign.
void StartNumber(Decimal& out, bool negative) {
  out.kind = Decimal::Kind::kNumber;
  out.negative = negative;
  out.digits.clear();
  out.quantum = 0;
  SetExponent(out, 0);
}

// The exponent of the first digit; the quantum follows, as its text writes it, without trailing zeros.
void SetLeadingExponent(Decimal& out, std::int64_t exponent) {
  SetExponent(out, exponent);
  out.quantum = exponent - static_cast<std::int64_t>(out.digits.size()) + 1;
}

// The Decimal an optional holds, made where there is none, so that its room is reused from row to row.
Decimal& Filled(std::optional<Decimal>& decimal) {
  if (!decimal) decimal.emplace();
  return *decimal;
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
void SetNumber(Decimal& out, bool negative, std::string_view digits, std::int64_t low) {
  StartNumber(out, negative);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return;
  const std::size_t last = digits.find_last_not_of('0');
  out.digits.append(digits.substr(first, last + 1 - first));
  SetLeadingExponent(out, low + static_cast<std::int64_t>(digits.size() - 1 - first));
}

std::string NumberText(bool negative, std::string_view digits, std::int64_t low) {
  Decimal number;
  SetNumber(number, negative, digits, low);
  return DecimalText(number);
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

// x x 10^low: detail::SetNumber without the digit text.
void SetNumber(Decimal& out, bool negative, const DecimalNatural& x, std::int64_t low) {
  StartNumber(out, negative);
  if (x.IsZero()) return;
  const std::int64_t digits = x.DigitCount();
  x.AppendDigits(out.digits, digits, x.TrailingZeros());
  SetLeadingExponent(out, low + digits - 1);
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
void SetShortest(Decimal& out, const Format& format, const Dyadic& v, const Scaled& x) {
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
  detail::SetNumber(out, v.negative, chosen, low);
}

}  // namespace

namespace {
// Those of the three values asked for (not null).
void Decimals(const Format& format, const Pattern& pattern, std::optional<Decimal>* exact,
              std::optional<Decimal>* shortest, std::optional<Decimal>* ulp) {
  const Value value = ValueOf(format, pattern);
  if (value.kind != Decimal::Kind::kNumber || !value.exists) {
    for (std::optional<Decimal>* const d : {exact, shortest}) {
      if (d == nullptr) continue;
      if (!value.exists) {
        d->reset();
        continue;
      }
      Decimal& special = Filled(*d);
      StartNumber(special, value.finite.negative);
      special.kind = value.kind;
    }
    if (ulp != nullptr) ulp->reset();
    return;
  }
  const Dyadic& v = value.finite;
  thread_local Scaled x;
  // Zero has no rounding interval: its shortest text is itself.
  Scale(format, v, ulp != nullptr, shortest != nullptr && !v.m.IsZero(), x);
  const std::int64_t scale = std::min(v.e - 2, 0);
  if (exact != nullptr) SetNumber(Filled(*exact), v.negative, x.mid, scale);
  if (ulp != nullptr) SetNumber(Filled(*ulp), false, x.four_units, scale);
  if (shortest != nullptr) {
    if (v.m.IsZero()) {
      StartNumber(Filled(*shortest), v.negative);
    } else {
      SetShortest(Filled(*shortest), format, v, x);
    }
  }
}

std::optional<std::string> Text(const std::optional<Decimal>& decimal) {
  if (!decimal) return std::nullopt;
  return DecimalText(*decimal);
}
}  // namespace

void ValueDecimals(const Format& format, const Pattern& pattern, std::optional<Decimal>& exact,
                   std::optional<Decimal>& shortest, std::optional<Decimal>& ulp) {
  Decimals(format, pattern, &exact, &shortest, &ulp);
}

void AppendDecimalText(std::string& out, const Decimal& decimal) {
  if (decimal.negative) out += '-';
  switch (decimal.kind) {
    case Decimal::Kind::kInfinity: out += "inf"; return;
    case Decimal::Kind::kNaN: out += "nan"; return;
    case Decimal::Kind::kNumber: break;
  }
  if (decimal.digits.empty()) {
    out += '0';
    return;
  }
  out += decimal.digits[0];
  if (decimal.digits.size() > 1) {
    out += '.';
    out.append(decimal.digits, 1);
  }
  out += 'e';
  out += decimal.exponent_text;
}

std::string DecimalText(const Decimal& decimal) {
  std::string text;
  AppendDecimalText(text, decimal);
  return text;
}

std::optional<std::string> ExactText(const Format& format, const Pattern& pattern) {
  std::optional<Decimal> exact;
  Decimals(format, pattern, &exact, nullptr, nullptr);
  return Text(exact);
}

std::optional<std::string> ShortestText(const Format& format, const Pattern& pattern) {
  std::optional<Decimal> shortest;
  Decimals(format, pattern, nullptr, &shortest, nullptr);
  return Text(shortest);
}

std::optional<std::string> UlpText(const Format& format, const Pattern& pattern) {
  std::optional<Decimal> ulp;
  Decimals(format, pattern, nullptr, nullptr, &ulp);
  return Text(ulp);
}

std::optional<std::string> ErrorText(const Format& format, const Pattern& result, const Decimal& decimal) {
  Decimal error;
  if (!ErrorDecimal(format, result, decimal, error)) return std::nullopt;
  return DecimalText(error);
}

bool ErrorDecimal(const Format& format, const Pattern& result, const Decimal& decimal, Decimal& error) {
  const Value value = ValueOf(format, result);
  assert(value.exists && value.kind == Decimal::Kind::kNumber && decimal.kind == Decimal::Kind::kNumber);
  const Dyadic& r = value.finite;
  if (decimal.digits.empty() && r.m.IsZero()) {
    StartNumber(error, false);
    return true;
  }
  if (r.m.IsZero()) {
    // Rounded to zero: the error is the text's value itself, negated, with an exponent of any size.
    error = decimal;
    error.negative = !decimal.negative;
    return true;
  }
  // Both as integers in units of the lower of their last places, signed.
  const std::int64_t r_low = std::min(r.e, 0);
  if (decimal.exponent < r_low - kErrorReach) return false;
  const std::int64_t t_low = decimal.exponent - static_cast<std::int64_t>(decimal.digits.size()) + 1;
  const std::int64_t low = std::min(r_low, t_low);
  DecimalNatural rn = DecimalNatural::Scaled(r.m, r.e);
  rn.MultiplyByPowerOfTen(r_low - low);
  DecimalNatural tn = DecimalNatural::FromDecimal(decimal.digits);
  tn.MultiplyByPowerOfTen(t_low - low);
  // Without -0 a negative text may round to +0's neighbours of either sign: compare signed values.
  if (r.negative != decimal.negative) {
    // Opposite signs: |r| + |t| with r's sign.
    SetNumber(error, r.negative, rn.Add(tn), low);
    return true;
  }
  const int c = Compare(rn, tn);
  if (c == 0) {
    StartNumber(error, false);
    return true;
  }
  SetNumber(error, decimal.negative == (c > 0), c > 0 ? rn.Subtract(tn) : tn.Subtract(rn), low);
  return true;
}

}  // namespace quorvel::formats
