#include "formats/limbs.h"

#include <cassert>
#include <type_traits>

namespace quorvel::formats::limbs {
namespace {

using u128 = unsigned __int128;

template <class Radix>
constexpr bool kIsDecimal = std::is_same_v<Radix, Decimal>;

// t = carry x B + limb: returns the carry, sets the limb. Decimal requires t < 10^19 x 2^64.
template <class Radix>
Limb Split(u128 t, Limb& limb) {
  if constexpr (kIsDecimal<Radix>) {
    return DivideByBase(static_cast<Limb>(t >> 64), static_cast<Limb>(t), limb);
  } else {
    limb = static_cast<Limb>(t);
    return static_cast<Limb>(t >> 64);
  }
}

// A carry out of the top, which may take two limbs in Decimal.
template <class Radix>
void PushCarry(Limbs& a, Limb carry) {
  if constexpr (kIsDecimal<Radix>) {
    if (carry >= Decimal::kBase) {
      a.push_back(carry % Decimal::kBase);
      carry /= Decimal::kBase;
    }
  }
  if (carry != 0) a.push_back(carry);
}

// Powers are kept at every kFiveStep-th (kTwoStep-th) exponent: the largest steps whose remainder
// power, below the step, is one factor under 2^63 (5^27, 2^63), so a kept power and one pass over it
// make any exponent up to kCachedExponent (about 2 MB of powers at most in a radix).
constexpr std::int64_t kFiveStep = 27, kTwoStep = 63;
constexpr std::int64_t kCachedExponent = 20'000;

constexpr Limb SmallPower(Limb base, std::int64_t n) {
  Limb p = 1;
  for (; n > 0; --n) p *= base;
  return p;
}

// base^n by squaring, for exponents past the cache.
template <class Radix>
Limbs PowerBySquaring(Limb base, std::int64_t n) {
  Limbs result{1}, square{base};
  for (; n > 0; n >>= 1) {
    if ((n & 1) != 0) Multiply<Radix>(result, square);
    if (n > 1) Multiply<Radix>(square, square);
  }
  return result;
}

// base^(step x i) for i = 0, 1, ..., made on first use and kept for the thread's life.
template <class Radix>
const Limbs& CachedPower(std::vector<Limbs>& cache, Limb step_factor, std::size_t i) {
  if (cache.empty()) cache.push_back(Limbs{1});
  while (cache.size() <= i) {
    Limbs next = cache.back();
    MultiplySmall<Radix>(next, step_factor);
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

template <class Radix>
void MultiplySmall(Limbs& a, Limb factor) {
  if (factor == 0) {
    a.clear();
    return;
  }
  // limb x factor + carry < B x 2^64: in Decimal the high word is below 10^19 as the division needs.
  Limb carry = 0;
  for (auto& limb : a) carry = Split<Radix>(u128{limb} * factor + carry, limb);
  PushCarry<Radix>(a, carry);  // below the factor
}

template <class Radix>
void Add(Limbs& a, const Limbs& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  Limb carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= b.size() && carry == 0) break;
    const Limb other = i < b.size() ? b[i] : 0;
    if constexpr (kIsDecimal<Radix>) {
      // Two limbs may add past 2^64: compare against what is left below the base instead.
      const Limb x = a[i] + carry;  // at most 10^19
      const Limb room = Decimal::kBase - other;
      carry = x >= room ? 1 : 0;
      a[i] = carry != 0 ? x - room : x + other;
    } else {
      const u128 sum = u128{a[i]} + other + carry;
      a[i] = static_cast<Limb>(sum);
      carry = static_cast<Limb>(sum >> 64);
    }
  }
  if (carry != 0) a.push_back(carry);
}

template <class Radix>
void Subtract(Limbs& a, const Limbs& smaller) {
  assert(Compare(a, smaller) >= 0);
  Limb borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= smaller.size() && borrow == 0) break;
    const Limb take = i < smaller.size() ? smaller[i] : 0;
    if constexpr (kIsDecimal<Radix>) {
      const Limb all = take + borrow;  // at most 10^19
      borrow = a[i] < all ? 1 : 0;
      a[i] = borrow != 0 ? a[i] + (Decimal::kBase - all) : a[i] - all;
    } else {
      const Limb d = a[i] - take;
      const Limb next = (a[i] < take) | (d < borrow);
      a[i] = d - borrow;
      borrow = next;
    }
  }
  Trim(a);
}

template <class Radix>
void Multiply(Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) {
    a.clear();
    return;
  }
  Limbs product(a.size() + b.size(), 0);
  for (std::size_t j = 0; j < b.size(); ++j) {
    const Limb factor = b[j];
    if (factor == 0) continue;
    // x y + z + carry <= (B - 1)^2 + 2 (B - 1) < B^2, which Decimal's split takes.
    Limb carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      carry = Split<Radix>(u128{a[i]} * factor + product[i + j] + carry, product[i + j]);
    }
    product[j + a.size()] = carry;
  }
  a = std::move(product);
  Trim(a);
}

template <class Radix>
void AssignPower(Limb base, std::int64_t n, Limbs& out) {
  assert(n >= 0 && (base == 2 || base == 5));
  const int which = base == 5 ? 0 : 1;
  if (n > kCachedExponent) {
    thread_local std::int64_t last_n[2] = {-1, -1};
    thread_local Limbs last[2];
    if (last_n[which] != n) {
      last[which] = PowerBySquaring<Radix>(base, n);
      last_n[which] = n;
    }
    out = last[which];
    return;
  }
  const std::int64_t step = which == 0 ? kFiveStep : kTwoStep;
  thread_local std::vector<Limbs> kept[2];
  out = CachedPower<Radix>(kept[which], SmallPower(base, step), static_cast<std::size_t>(n / step));
  if (n % step != 0) MultiplySmall<Radix>(out, SmallPower(base, n % step));
}

template void MultiplySmall<Binary>(Limbs&, Limb);
template void MultiplySmall<Decimal>(Limbs&, Limb);
template void Add<Binary>(Limbs&, const Limbs&);
template void Add<Decimal>(Limbs&, const Limbs&);
template void Subtract<Binary>(Limbs&, const Limbs&);
template void Subtract<Decimal>(Limbs&, const Limbs&);
template void Multiply<Binary>(Limbs&, const Limbs&);
template void Multiply<Decimal>(Limbs&, const Limbs&);
template void AssignPower<Binary>(Limb, std::int64_t, Limbs&);
template void AssignPower<Decimal>(Limb, std::int64_t, Limbs&);

}  // namespace quorvel::formats::limbs
