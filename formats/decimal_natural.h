// A natural number in base 10^19, for printing: the values of a format are m x 2^e, whose decimal
// digits are m x 2^e or m x 5^-e, and computing those directly in a decimal base makes every digit
// cost a constant instead of a division through the whole number (BigNatural's ToDecimal). Powers of
// two and five come from a per-thread cache, so a row costs a few passes over its limbs.
// Least significant limb first, no zero limb on top.
//   DecimalNatural::Scaled(3, -2).ToDecimal() -> "75" (3 x 2^-2 = 0.75), Scaled(3, 4) -> "48"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pattern.h"

namespace quorvel::formats {

class DecimalNatural {
 public:
  static constexpr int kLimbDigits = 19;
  static constexpr std::uint64_t kBase = 10'000'000'000'000'000'000ULL;

  DecimalNatural() = default;
  explicit DecimalNatural(const Pattern& value);
  // Requires digits '0'-'9' only; an empty text is 0.
  static DecimalNatural FromDecimal(std::string_view digits);
  // m x 2^e in units of 10^min(e, 0): m x 2^e for e >= 0, m x 5^-e below.
  static DecimalNatural Scaled(const Pattern& m, std::int64_t e);
  // 5^n and 2^n; require n >= 0.
  static DecimalNatural PowerOfFive(std::int64_t n);
  static DecimalNatural PowerOfTwo(std::int64_t n);

  bool IsZero() const { return limbs_.empty(); }
  std::int64_t DigitCount() const;  // 0 for zero

  DecimalNatural& MultiplySmall(std::uint64_t factor);
  DecimalNatural& Multiply(const DecimalNatural& other);
  DecimalNatural& MultiplyBy(const Pattern& factor);
  DecimalNatural& MultiplyByPowerOfTen(std::int64_t n);  // requires n >= 0
  DecimalNatural& Add(const DecimalNatural& other);
  DecimalNatural& Subtract(const DecimalNatural& smaller);  // requires smaller <= *this

  // m x 2^e as Scaled makes it, into this number's room.
  DecimalNatural& AssignScaled(const Pattern& m, std::int64_t e);

  // The decimal digits, without leading zeros; "0" for zero.
  std::string ToDecimal() const;
  // The digits of weights 10^(high-1) down to 10^low, zeros above the number.   (1234).Digits(6, 1) -> "00123"
  std::string Digits(std::int64_t high, std::int64_t low) const;
  void AppendDigits(std::string& out, std::int64_t high, std::int64_t low) const;
  // The number of zero digits at the end; 0 for zero.
  std::int64_t TrailingZeros() const;
  // Whether a digit of weight below 10^low is not zero: the number is not a multiple of 10^low.
  bool AnyDigitBelow(std::int64_t low) const;

  friend int Compare(const DecimalNatural& a, const DecimalNatural& b);  // -1, 0, 1

 private:
  void Trim();
  std::vector<std::uint64_t> limbs_;
};

namespace detail {
// Divides hi x 2^64 + lo by 10^19 and returns the quotient; requires hi < 10^19. A 128-bit division
// by a constant is a library call; this is Moller and Granlund's division by an invariant normalised
// divisor ("Improved division by invariant integers", 2011, algorithm 4), 10^19 being above 2^63: two
// multiplications and at most two corrections, exact for every such input.
inline std::uint64_t DivideByBase(std::uint64_t hi, std::uint64_t lo, std::uint64_t& remainder) {
  using u128 = unsigned __int128;
  constexpr std::uint64_t d = DecimalNatural::kBase;
  constexpr auto v = static_cast<std::uint64_t>(~u128{0} / d);  // floor((2^128 - 1) / d) - 2^64
  const u128 q = u128{v} * hi + (u128{hi} << 64 | lo);
  std::uint64_t q1 = static_cast<std::uint64_t>(q >> 64) + 1;
  const auto q0 = static_cast<std::uint64_t>(q);
  std::uint64_t r = lo - q1 * d;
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
}  // namespace detail

}  // namespace quorvel::formats
