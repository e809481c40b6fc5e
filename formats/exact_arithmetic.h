// Exact arithmetic behind the formats: a small non-negative big integer, decimal digit strings of
// dyadic numbers, and the few operations on digit strings that the conversions need. Internal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ieee_formats.h"

namespace quorvel::formats::detail {

using u128 = unsigned __int128;

// A non-negative integer of any size, base 2^32, least significant limb first, no zero limb on top.
// Schoolbook operations only: the numbers here stay below about 80,000 bits.
class BigNatural {
 public:
  BigNatural() = default;
  explicit BigNatural(u128 value);
  // Requires digits '0'-'9' only; an empty text is 0.
  static BigNatural FromDecimal(std::string_view digits);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  u128 Low128() const;  // the value modulo 2^128

  void MultiplySmall(std::uint32_t factor);
  void MultiplyByPowerOfTen(int n);  // requires n >= 0
  void ShiftLeft(int bits);          // requires bits >= 0
  void ShiftRightOne();
  void Subtract(const BigNatural& smaller);  // requires smaller <= *this

  friend int Compare(const BigNatural& a, const BigNatural& b);  // -1, 0, 1

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;
};

// The decimal digits of m x 2^e for e >= 0, or of m x 5^-e for e < 0 (that is, m x 2^e x 10^-e).
// Leading zeros removed; "0" for m == 0.   (3, 2) -> "12", (3, -2) -> "75" (0.75 x 10^2)
std::string DyadicDigits(u128 m, int e);

// Digit strings as integers: no sign, leading zeros allowed.
int CompareDigits(std::string_view a, std::string_view b);
std::string SubtractDigits(std::string_view larger, std::string_view smaller);  // requires smaller <= larger
void IncrementDigits(std::string& digits);                                       // may grow by one digit
std::string StripLeadingZeros(std::string_view digits);                          // "" for zero

// [-]D[.DDD]e[-]N of the integer `digits` x 10^`low` (the weight of its last digit); "0" or "-0" for
// zero. Trailing zeros go into the exponent.   ("1500", -3) -> "1.5e0", ("0", 0, negative) -> "-0"
std::string NumberText(bool negative, std::string_view digits, std::int64_t low);

// A value of a format: m x 2^e with m < 2^p, e the weight of the unit in the last place.
struct Dyadic {
  bool negative = false;
  u128 m = 0;
  int e = 0;
};

// The place of a finite value in its format's order: 0 for zero, 1 for the smallest subnormal, up to
// the largest finite; the infinity follows it. Pseudo-subnormals take the place of their value.
u128 Ordinal(const Format& format, const Fields& fields);
// The canonical finite or infinite pattern at `ordinal` with the sign.
Pattern PatternAt(const Format& format, bool negative, u128 ordinal);
u128 InfinityOrdinal(const Format& format);
Dyadic ValueAt(const Format& format, bool negative, u128 ordinal);  // requires ordinal < infinity

// `digits` upper-case hex digits of the low bits of `value`.   (0x3F80, 6) -> "003F80"
std::string HexDigits(u128 value, int digits);

// 1 << n as u128; requires 0 <= n < 128.
constexpr u128 Bit(int n) { return u128{1} << n; }
constexpr u128 LowMask(int n) { return n >= 128 ? ~u128{0} : Bit(n) - 1; }

}  // namespace quorvel::formats::detail
