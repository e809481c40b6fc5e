// The exact binary big integer of the formats: a decimal's digits become one to be divided into a
// significand (decimal to pattern), and an exponent's text of any size is read and written with it.
// Printing a pattern's value goes through DecimalNatural instead, which holds decimal digits and needs
// no conversion. Non-negative, base 2^64, least significant limb first, no zero limb on top.
// Schoolbook operations: the numbers here stay below about 900,000 bits (a decimal of a few ten
// thousand digits).
//   BigNatural::FromDecimal("1000").ShiftLeft(1) -> 2000; BigNatural(3).MultiplyByPowerOfFive(2).ToDecimal() -> "75"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/limbs.h"
#include "formats/pattern.h"

namespace quorvel::formats {

class BigNatural {
 public:
  BigNatural() = default;
  explicit BigNatural(const Pattern& value);
  // Requires digits '0'-'9' only; an empty text is 0.
  static BigNatural FromDecimal(std::string_view digits);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;

  BigNatural& MultiplySmall(std::uint64_t factor);
  BigNatural& MultiplyByPowerOfFive(std::int64_t n);  // requires n >= 0
  BigNatural& MultiplyByPowerOfTen(std::int64_t n);   // requires n >= 0
  BigNatural& ShiftLeft(std::int64_t bits);           // requires bits >= 0
  BigNatural& ShiftRightOne();
  BigNatural& Add(const BigNatural& other);
  BigNatural& Subtract(const BigNatural& smaller);  // requires smaller <= *this
  // Divides in place by `divisor` (> 0) and returns the remainder.
  std::uint64_t DivideSmall(std::uint64_t divisor);

  // The decimal digits, without leading zeros; "0" for zero.
  std::string ToDecimal() const;

  // -1, 0, 1
  friend int Compare(const BigNatural& a, const BigNatural& b) { return limbs::Compare(a.limbs_, b.limbs_); }

 private:
  limbs::Limbs limbs_;
};

}  // namespace quorvel::formats
