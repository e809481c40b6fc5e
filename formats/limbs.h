// The limb layer under the formats' big integer (DecimalNatural): a natural number as limbs of
// nineteen decimal digits, radix 10^19 in 64-bit words, least significant first, no zero limb on top.
// The carrying operations, the product (Karatsuba's from 160 limbs on, schoolbook below) and the
// powers of two and five that every value of a format is scaled by.
//   {7} x 3 -> {21}; {10^19 - 1} + {1} -> {0, 1}; Compare({1, 2}, {5, 1}) -> 1 (2 x 10^19 + 1 against
//   10^19 + 5); AssignPower(5, 3) -> {125}
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/powers_of_ten.h"

namespace quorvel::formats::limbs {

using Limb = std::uint64_t;
using Limbs = std::vector<Limb>;

constexpr int kDigits = 19;
constexpr Limb kBase = 10'000'000'000'000'000'000ULL;
static_assert(bytes::kPowersOfTen[kDigits] == kBase);
// From this many limbs in the shorter factor on, a product takes Karatsuba's three half-size products.
// The schoolbook's column costs two divisions by the base besides its products, so it stays the
// cheaper one up to some 150 limbs.
constexpr std::size_t kKaratsubaLimbs = 160;

// Divides hi x 2^64 + lo by 10^19 and returns the quotient; requires hi < 10^19. A 128-bit division
// by a constant is a library call; this is Moller and Granlund's division by an invariant normalised
// divisor ("Improved division by invariant integers", 2011, algorithm 4), 10^19 being above 2^63: two
// multiplications and at most two corrections, exact for every such input.
inline Limb DivideByBase(Limb hi, Limb lo, Limb& remainder) {
  using u128 = unsigned __int128;
  constexpr Limb d = kBase;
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

// -1, 0, 1.
int Compare(const Limbs& a, const Limbs& b);
// Drops zero limbs from the top.
void Trim(Limbs& a);

// a x factor, a + b, a - smaller (requires smaller <= a), a x b: into a.
void MultiplySmall(Limbs& a, Limb factor);
void Add(Limbs& a, const Limbs& b);
void Subtract(Limbs& a, const Limbs& smaller);
void Multiply(Limbs& a, const Limbs& b);
// a x b the schoolbook way alone, whatever the sizes: the reference the tests hold Multiply against.
void MultiplySchoolbook(Limbs& a, const Limbs& b);
// Divides a by `divisor` (0 < divisor < 10^19) in place and returns the remainder.
Limb DivideSmall(Limbs& a, Limb divisor);
// a -= b x q in one pass over a, for a short q (a few limbs); requires b x q <= a.
void SubtractProduct(Limbs& a, const Limbs& b, const Limbs& q);

// out = base^n for base 2 or 5; requires n >= 0. Up to an exponent of 20,000 (past binary128's and
// x87's range) from powers kept at steps of 27 (fives) and 63 (twos), made on first use: a copy and
// one pass over it. Further out by squaring, Karatsuba's way; the last eight such powers of each base
// are kept (some 600 KB at most, binary256's), and an exponent within a step of one is made from it
// in one pass: a row's texts and its rounding, and the rows of one binade, ask for nearly the same
// power again.
void AssignPower(Limb base, std::int64_t n, Limbs& out);

}  // namespace quorvel::formats::limbs
