#include "formats/limbs.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace quorvel::formats::limbs {
namespace {

using u128 = unsigned __int128;

// a[0, n) += b[0, m) for m <= n; returns the carry out of a's top.
Limb AddTo(Limb* a, std::size_t n, const Limb* b, std::size_t m) {
  Limb carry = 0;
  std::size_t i = 0;
  for (; i < m; ++i) {
    // Two limbs may add past 2^64: compare against what is left below the base instead.
    const Limb x = a[i] + carry;  // at most 10^19
    const Limb room = kBase - b[i];
    carry = x >= room ? 1 : 0;
    a[i] = carry != 0 ? x - room : x + b[i];
  }
  for (; carry != 0 && i < n; ++i) {
    carry = a[i] == kBase - 1 ? 1 : 0;
    a[i] = carry != 0 ? 0 : a[i] + 1;
  }
  return carry;
}

// a[0, n) -= b[0, m) for m <= n; returns the borrow out of a's top.
Limb SubtractFrom(Limb* a, std::size_t n, const Limb* b, std::size_t m) {
  Limb borrow = 0;
  std::size_t i = 0;
  for (; i < m; ++i) {
    const Limb take = b[i] + borrow;  // at most 10^19
    borrow = a[i] < take ? 1 : 0;
    a[i] = borrow != 0 ? a[i] + (kBase - take) : a[i] - take;
  }
  for (; borrow != 0 && i < n; ++i) {
    borrow = a[i] == 0 ? 1 : 0;
    a[i] = borrow != 0 ? kBase - 1 : a[i] - 1;
  }
  return borrow;
}

// A column's sum, high x 2^128 + low, split by the base: the limb is written to `out`, the quotient
// carries into the next column's sum. Requires high < 10^19.
[[gnu::always_inline]] inline void SplitColumn(Limb high, u128& low, Limb& out) {
  Limb rest = 0;
  const Limb q1 = DivideByBase(high, static_cast<Limb>(low >> 64), rest);
  const Limb q0 = DivideByBase(rest, static_cast<Limb>(low), out);
  low = u128{q1} << 64 | q0;
}

// SplitColumn as a call, for SubtractProduct: that one is inlined into the rows' division, and the
// split inlined with it would crowd the registers of code that every row runs.
[[gnu::noinline]] void SplitColumnByCall(Limb high, u128& low, Limb& out) { SplitColumn(high, low, out); }

// out[0, n + m) = a[0, n) x b[0, m), a column of products at a time: each column's sum is kept whole
// in three words and split by the base once, so a product of two limbs costs a multiplication and
// three additions; the loop is unrolled four times to spend less on its own count. A column's sum is
// at most min(n, m) products below B^2 and a carry below 2^128: under 2^192 for any size, high far
// below 10^19. The split is inlined: a call per column costs as much as the split itself.
void SchoolbookInto(const Limb* a, std::size_t n, const Limb* b, std::size_t m, Limb* out) {
  u128 low = 0;
  for (std::size_t column = 0; column + 1 < n + m; ++column) {
    Limb high = 0;
    const std::size_t first = column < m ? 0 : column - m + 1, last = std::min(column, n - 1);
#pragma GCC unroll 4
    for (std::size_t i = first; i <= last; ++i) {
      const u128 product = u128{a[i]} * b[column - i];
      low += product;
      high += low < product ? 1 : 0;
    }
    SplitColumn(high, low, out[column]);
  }
  // The product is below B^(n+m): the last carry is one limb.
  out[n + m - 1] = static_cast<Limb>(low);
}

// out[0, 2n) = a[0, n)^2 the same way: in a column each product a_i a_j with i != j comes twice, so
// it is summed once and the sum doubled, then the square on the diagonal and the carry added.
void SquareInto(const Limb* a, std::size_t n, Limb* out) {
  u128 carry = 0;
  for (std::size_t column = 0; column + 1 < 2 * n; ++column) {
    u128 low = 0;
    Limb high = 0;
    const std::size_t first = column < n ? 0 : column - n + 1;
#pragma GCC unroll 4
    for (std::size_t i = first; 2 * i < column; ++i) {
      const u128 product = u128{a[i]} * a[column - i];
      low += product;
      high += low < product ? 1 : 0;
    }
    high = high << 1 | static_cast<Limb>(low >> 127);
    low <<= 1;
    for (const u128 more : {column % 2 == 0 ? u128{a[column / 2]} * a[column / 2] : u128{0}, carry}) {
      low += more;
      high += low < more ? 1 : 0;
    }
    SplitColumn(high, low, out[column]);
    carry = low;
  }
  out[2 * n - 1] = static_cast<Limb>(carry);
}

// The scratch KaratsubaInto takes for factors of n limbs.
std::size_t KaratsubaScratch(std::size_t n) {
  std::size_t total = 0;
  for (; n >= kKaratsubaLimbs; n = n - n / 2 + 1) total += 4 * (n - n / 2 + 1);
  return total;
}

// out[0, 2n) = a[0, n) x b[0, n). With a = a1 B^h + a0 and b likewise: a0 b0 and a1 b1 go straight
// into the two halves of out, and (a0 + a1)(b0 + b1) - a0 b0 - a1 b1 = a0 b1 + a1 b0 is added in at
// B^h: three products of half the size instead of four.
void KaratsubaInto(const Limb* a, const Limb* b, std::size_t n, Limb* out, Limb* scratch) {
  if (n < kKaratsubaLimbs) {
    if (a == b) {
      SquareInto(a, n, out);
    } else {
      SchoolbookInto(a, n, b, n, out);
    }
    return;
  }
  const std::size_t h = n / 2, k = n - h;  // low halves of h limbs, high halves of k
  KaratsubaInto(a, b, h, out, scratch);
  KaratsubaInto(a + h, b + h, k, out + 2 * h, scratch);
  // The sums take k + 1 limbs, their product 2k + 2; a square needs one sum.
  Limb* const sa = scratch;
  Limb* const sb = a == b ? sa : sa + (k + 1);
  Limb* const middle = sa + 2 * (k + 1);
  std::copy(a + h, a + n, sa);
  sa[k] = AddTo(sa, k, a, h);
  if (sb != sa) {
    std::copy(b + h, b + n, sb);
    sb[k] = AddTo(sb, k, b, h);
  }
  KaratsubaInto(sa, sb, k + 1, middle, middle + 2 * (k + 1));
  [[maybe_unused]] Limb borrow = SubtractFrom(middle, 2 * (k + 1), out, 2 * h);
  borrow |= SubtractFrom(middle, 2 * (k + 1), out + 2 * h, 2 * k);
  assert(borrow == 0);
  // a0 b1 + a1 b0 < 2 B^(h+k): its limbs from h + k + 1 on are zero, and 2k + 2 <= h + 2k.
  [[maybe_unused]] const Limb carry = AddTo(out + h, n + k, middle, 2 * (k + 1));
  assert(carry == 0);
}

// out[0, n + m) = a[0, n) x b[0, m).
void ProductInto(const Limb* a, std::size_t n, const Limb* b, std::size_t m, Limb* out) {
  if (n < m) {
    std::swap(a, b);
    std::swap(n, m);
  }
  if (n == m) {
    Limbs scratch(KaratsubaScratch(n));
    KaratsubaInto(a, b, n, out, scratch.data());
  } else if (m < kKaratsubaLimbs) {
    SchoolbookInto(a, n, b, m, out);
  } else {
    // The longer factor in pieces of the shorter one's size, each product added in at its place.
    std::fill(out, out + n + m, Limb{0});
    Limbs piece(2 * m);
    for (std::size_t i = 0; i < n; i += m) {
      const std::size_t size = std::min(m, n - i);
      ProductInto(a + i, size, b, m, piece.data());
      AddTo(out + i, n + m - i, piece.data(), size + m);
    }
  }
}

// Powers are kept at every kFiveStep-th (kTwoStep-th) exponent: the largest steps whose remainder
// power, below the step, is one factor under 2^63 (5^27, 2^63), so a kept power and one pass over it
// make any exponent up to kCachedExponent (about 2 MB of powers at most).
constexpr std::int64_t kFiveStep = 27, kTwoStep = 63;
constexpr std::int64_t kCachedExponent = 20'000;
// Past that, the powers last made that are kept, of each base.
constexpr std::size_t kPowersKept = 8;

constexpr Limb SmallPower(Limb base, std::int64_t n) {
  Limb p = 1;
  for (; n > 0; --n) p *= base;
  return p;
}

// base^n: (base^step)^(n / step) from its top bit down, a square at each bit and one more factor
// where the bit is set, then base^(n % step). Every factor is one limb. The squares go back and forth
// between two numbers with room for the last, made once.
Limbs PowerBySquaring(Limb base, std::int64_t n, std::int64_t step) {
  const Limb factor = SmallPower(base, step);
  const auto steps = static_cast<std::uint64_t>(n / step);
  // base^n has at most n log10(base) / 19 + 1 limbs: log10(5) < 0.7, log10(2) < 0.4.
  const std::size_t room = static_cast<std::size_t>(n) * (base == 5 ? 7 : 4) / (10 * kDigits) + 3;
  Limbs result, square, scratch;
  result.reserve(room);
  square.reserve(room);
  scratch.reserve(KaratsubaScratch(room / 2 + 1));
  result.push_back(steps != 0 ? factor : 1);
  for (int bit = static_cast<int>(std::bit_width(steps)) - 2; bit >= 0; --bit) {
    const std::size_t size = result.size();
    square.resize(2 * size);
    scratch.resize(KaratsubaScratch(size));
    KaratsubaInto(result.data(), result.data(), size, square.data(), scratch.data());
    Trim(square);
    std::swap(result, square);
    if ((steps >> bit & 1) != 0) MultiplySmall(result, factor);
  }
  MultiplySmall(result, SmallPower(base, n % step));
  return result;
}

// base^(step x i) for i = 0, 1, ..., made on first use and kept for the thread's life.
const Limbs& CachedPower(std::vector<Limbs>& cache, Limb step_factor, std::size_t i) {
  if (cache.empty()) cache.push_back(Limbs{1});
  while (cache.size() <= i) {
    // Room for the limb the factor may add, so that the copy is the one allocation.
    Limbs next;
    next.reserve(cache.back().size() + 1);
    next = cache.back();
    MultiplySmall(next, step_factor);
    cache.push_back(std::move(next));
  }
  return cache[i];
}

}  // namespace

int Compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void MultiplySmall(Limbs& a, Limb factor) {
  if (factor == 0) {
    a.clear();
    return;
  }
  if (factor == 1) return;
  // limb x factor + carry < 10^19 x 2^64, so the high word is below 10^19 as the division needs.
  Limb carry = 0;
  for (auto& limb : a) {
    const u128 t = u128{limb} * factor + carry;
    carry = DivideByBase(static_cast<Limb>(t >> 64), static_cast<Limb>(t), limb);
  }
  // The carry is below the factor, so at most two limbs.
  if (carry >= kBase) {
    a.push_back(carry % kBase);
    carry /= kBase;
  }
  if (carry != 0) a.push_back(carry);
}

void Add(Limbs& a, const Limbs& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  if (AddTo(a.data(), a.size(), b.data(), b.size()) != 0) a.push_back(1);
}

void Subtract(Limbs& a, const Limbs& smaller) {
  assert(Compare(a, smaller) >= 0);
  SubtractFrom(a.data(), a.size(), smaller.data(), smaller.size());
  Trim(a);
}

namespace {
// a x b into a, by `into` (one of the product routines above).
template <typename Into>
void MultiplyBy(Limbs& a, const Limbs& b, Into into) {
  if (a.empty() || b.empty()) {
    a.clear();
    return;
  }
  Limbs product(a.size() + b.size());
  into(a.data(), a.size(), b.data(), b.size(), product.data());
  a = std::move(product);
  Trim(a);
}
}  // namespace

void Multiply(Limbs& a, const Limbs& b) { MultiplyBy(a, b, ProductInto); }

void MultiplySchoolbook(Limbs& a, const Limbs& b) { MultiplyBy(a, b, SchoolbookInto); }

Limb DivideSmall(Limbs& a, Limb divisor) {
  assert(divisor != 0 && divisor < kBase);
  u128 remainder = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const u128 part = remainder * kBase + a[i];  // below 10^38
    a[i] = static_cast<Limb>(part / divisor);
    remainder = part % divisor;
  }
  Trim(a);
  return static_cast<Limb>(remainder);
}

void SubtractProduct(Limbs& a, const Limbs& b, const Limbs& q) {
  if (b.empty() || q.empty()) return;
  // Column by column as in SchoolbookInto, each column's limb taken from a's with a borrow. b x q <= a
  // puts every product in a column below |a|, and leaves no carry and no borrow past the top.
  const std::size_t m = b.size(), r = q.size();
  u128 low = 0;
  Limb borrow = 0;
  for (std::size_t column = 0; column < a.size(); ++column) {
    Limb high = 0;
    const std::size_t first = column < r ? 0 : column - r + 1, last = std::min(column, m - 1);
    for (std::size_t i = first; i <= last; ++i) {
      const u128 product = u128{b[i]} * q[column - i];
      low += product;
      high += low < product ? 1 : 0;
    }
    Limb limb = 0;
    SplitColumnByCall(high, low, limb);
    const Limb take = limb + borrow;  // at most 10^19
    borrow = a[column] < take ? 1 : 0;
    a[column] = borrow != 0 ? a[column] + (kBase - take) : a[column] - take;
  }
  assert(low == 0 && borrow == 0);
  Trim(a);
}

void AssignPower(Limb base, std::int64_t n, Limbs& out) {
  assert(n >= 0 && (base == 2 || base == 5));
  const int which = base == 5 ? 0 : 1;
  const std::int64_t step = which == 0 ? kFiveStep : kTwoStep;
  if (n > kCachedExponent) {
    // The last few made, the most recently used first.
    struct Made {
      std::int64_t n;
      Limbs power;
    };
    thread_local std::vector<Made> made[2];
    std::vector<Made>& recent = made[which];
    const auto near =
        std::find_if(recent.begin(), recent.end(), [&](const Made& m) { return n > m.n - step && n < m.n + step; });
    if (near != recent.end()) {
      std::rotate(recent.begin(), near, near + 1);
    } else {
      if (recent.size() == kPowersKept) recent.pop_back();
      recent.insert(recent.begin(), Made{n, PowerBySquaring(base, n, step)});
    }
    const Made& from = recent.front();
    out = from.power;
    if (n > from.n) MultiplySmall(out, SmallPower(base, n - from.n));
    if (n < from.n) DivideSmall(out, SmallPower(base, from.n - n));
    return;
  }
  thread_local std::vector<Limbs> kept[2];
  out = CachedPower(kept[which], SmallPower(base, step), static_cast<std::size_t>(n / step));
  if (n % step != 0) MultiplySmall(out, SmallPower(base, n % step));
}

}  // namespace quorvel::formats::limbs
