// The limb layer under the formats' two big integers: a natural number as 64-bit limbs, least
// significant first, no zero limb on top, in radix 2^64 (Binary: BigNatural) or 10^19 (Decimal:
// DecimalNatural, nineteen decimal digits a limb). Each operation is written once for both radixes; a
// radix says only how a sum or a product of limbs carries. The powers of two and five that both
// numbers scale by are made here, and kept per thread.
//   {7} x 3 -> {21} in either radix; {10^19 - 1} + {1} -> {0, 1} in Decimal, {10^19} in Binary;
//   Compare({1, 2}, {5, 1}) -> 1 (2 x B + 1 against B + 5)
#pragma once

#include <cstdint>
#include <vector>

#include "bytes/powers_of_ten.h"

namespace quorvel::formats::limbs {

using Limb = std::uint64_t;
using Limbs = std::vector<Limb>;

struct Binary {};
struct Decimal {
  static constexpr int kDigits = 19;
  static constexpr Limb kBase = 10'000'000'000'000'000'000ULL;
};

static_assert(bytes::kPowersOfTen[Decimal::kDigits] == Decimal::kBase);

// Divides hi x 2^64 + lo by 10^19 and returns the quotient; requires hi < 10^19. A 128-bit division
// by a constant is a library call; this is Moller and Granlund's division by an invariant normalised
// divisor ("Improved division by invariant integers", 2011, algorithm 4), 10^19 being above 2^63: two
// multiplications and at most two corrections, exact for every such input.
inline Limb DivideByBase(Limb hi, Limb lo, Limb& remainder) {
  using u128 = unsigned __int128;
  constexpr Limb d = Decimal::kBase;
  constexpr auto v = static_cast<Limb>(~u128{0} / d);  // floor((2^128 - 1) / d) - 2^64
  const u128 q = u128{v} * hi + (u128{hi} << 64 | lo);
  Limb q1 = static_cast<Limb>(q >> 64) + 1;
  const auto q0 = static_cast<Limb>(q);
  Limb r = lo - q1 * d;
  if (r > q0) {
    --q1;
    r += d;
  }
  if (r >= d) {
    ++q1;
    r -= d;
  }
  remainder = r;
  return q1;
}

// -1, 0, 1; both in the same radix (either).
int Compare(const Limbs& a, const Limbs& b);
// Drops zero limbs from the top.
void Trim(Limbs& a);

// a x factor, a + b, a - smaller (requires smaller <= a), a x b: into a.
template <class Radix>
void MultiplySmall(Limbs& a, Limb factor);
template <class Radix>
void Add(Limbs& a, const Limbs& b);
template <class Radix>
void Subtract(Limbs& a, const Limbs& smaller);
template <class Radix>
void Multiply(Limbs& a, const Limbs& b);

// out = base^n for base 2 or 5; requires n >= 0. Up to an exponent of 20,000 (past binary128's and
// x87's range) from powers kept at steps of 27 (fives) and 63 (twos), made on first use: a copy and
// one pass over it. Further out by squaring, the last one of each base kept, since a row's texts and
// the rows of one binade ask for it again.
template <class Radix>
void AssignPower(Limb base, std::int64_t n, Limbs& out);

}  // namespace quorvel::formats::limbs
