// The exact big integer of the formats, in base 10^19 over the limb layer (formats/limbs.h). The
// values of a format are m x 2^e, whose decimal digits are m x 2^e or m x 5^-e: computed in a decimal
// base, every digit costs a constant instead of a division through the whole number, and a decimal's
// digits need no conversion either. So one number serves both ways: printing a value, and reading a
// decimal (its digits divided by a power of two or five, DivideBy). Powers come from the limb layer's
// per-thread cache, so a row costs a few passes over its limbs past one power.
//   DecimalNatural::Scaled(3, -2).ToDecimal() -> "75" (3 x 2^-2 = 0.75), Scaled(3, 4) -> "48"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/limbs.h"
#include "formats/pattern.h"

namespace quorvel::formats {

class DecimalNatural {
 public:
  static constexpr int kLimbDigits = limbs::kDigits;
  static constexpr std::uint64_t kBase = limbs::kBase;

  DecimalNatural() = default;
  explicit DecimalNatural(const Pattern& value);
  // Requires digits '0'-'9' only; an empty text is 0.
  static DecimalNatural FromDecimal(std::string_view digits);
  // m x 2^e in units of 10^min(e, 0): m x 2^e for e >= 0, m x 5^-e below.
  static DecimalNatural Scaled(const Pattern& m, std::int64_t e);

  bool IsZero() const { return limbs_.empty(); }
  std::int64_t DigitCount() const;  // 0 for zero

  DecimalNatural& MultiplySmall(std::uint64_t factor);
  DecimalNatural& Multiply(const DecimalNatural& other);
  DecimalNatural& MultiplyBy(const Pattern& factor);
  DecimalNatural& MultiplyByPowerOfTen(std::int64_t n);  // requires n >= 0
  DecimalNatural& Add(const DecimalNatural& other);
  DecimalNatural& Subtract(const DecimalNatural& smaller);  // requires smaller <= *this
  // Divides by `divisor` (> 0) where the quotient is below 2^bits (bits <= 256): returns the quotient
  // and leaves the remainder; else nullopt, and the number is left unspecified. A few passes over the
  // limbs: an estimate from the leading ones, within one of the quotient, and an exact check.
  //   700 DivideBy(9, 8) -> 77, leaves 7; 700 DivideBy(7, 6) -> nullopt (100 >= 2^6)
  std::optional<Pattern> DivideBy(const DecimalNatural& divisor, int bits);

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

  // -1, 0, 1
  friend int Compare(const DecimalNatural& a, const DecimalNatural& b) { return limbs::Compare(a.limbs_, b.limbs_); }

 private:
  limbs::Limbs limbs_;
};

}  // namespace quorvel::formats
