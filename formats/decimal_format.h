// The IEEE 754 decimal interchange formats as data: decimal32, decimal64 and decimal128, each with its
// coefficient as a binary integer (BID) or in densely packed decimal (DPD), everything derived from
// the width as IEEE 754 3.5 derives it. A value is a sign, a coefficient and an exponent, the quantum:
// 7.50 is 750 x 10^-2 and stays apart from 7.5 (75 x 10^-1), the same number in the same cohort.
// The encodings are in decimal_encoding.h, the texts in decimal_text.h.
//   decimal64: p = 16, emax = 384, bias = 398; quanta -398 (1E-398) to 369 (9.999999999999999E+384)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_model.h"
#include "formats/pattern.h"

namespace quorvel::formats {

enum class DecimalEncoding : std::uint8_t {
  kBid,  // the coefficient as one binary integer
  kDpd,  // the coefficient in declets: three decimal digits in each 10 bits
};

// k bits: the sign, a combination field of w + 5 bits, a trailing significand of t bits (for DPD t/10
// declets), with w = k/16 + 4 and t = 15k/16 - 10. Precision p = 9k/32 - 2 digits, emax = 3 x 2^(w-1),
// the biased exponent of w + 2 bits runs from 0 to 3 x 2^w - 1 with bias emax + p - 2.
struct DecimalFormat {
  int bits = 64;  // k: 32, 64 or 128
  DecimalEncoding encoding = DecimalEncoding::kBid;

  constexpr int digits() const { return 9 * bits / 32 - 2; }                  // p: 7, 16, 34
  constexpr int continuation_bits() const { return bits / 16 + 4; }           // w: 6, 8, 12
  constexpr int combination_bits() const { return continuation_bits() + 5; }  // 11, 13, 17
  constexpr int trailing_bits() const { return 15 * bits / 16 - 10; }         // t: 20, 50, 110
  constexpr int emax() const { return 3 << (continuation_bits() - 1); }       // 96, 384, 6144
  constexpr int emin() const { return 1 - emax(); }                           // -95, -383, -6143
  constexpr int bias() const { return emax() + digits() - 2; }                // 101, 398, 6176
  // The exponents a coefficient's last digit may have: the quanta from 10^-bias up.
  constexpr int quantum_min() const { return -bias(); }                // -101, -398, -6176
  constexpr int quantum_max() const { return emax() - digits() + 1; }  // 90, 369, 6111
  constexpr int hex_digits() const { return bits / 4; }
  constexpr int bytes() const { return bits / 8; }
  friend constexpr bool operator==(const DecimalFormat&, const DecimalFormat&) = default;
};

inline constexpr DecimalFormat kDecimal32{32, DecimalEncoding::kBid}, kDecimal64{64, DecimalEncoding::kBid},
    kDecimal128{128, DecimalEncoding::kBid}, kDecimal32Dpd{32, DecimalEncoding::kDpd},
    kDecimal64Dpd{64, DecimalEncoding::kDpd}, kDecimal128Dpd{128, DecimalEncoding::kDpd};

// A decimal format by name, in any case: decimal32, decimal64, decimal128 (also bid32 .. bid128 and
// _Decimal32 .. _Decimal128) in BID; decimal32dpd, decimal64dpd, decimal128dpd (also dpd32 .. dpd128)
// in DPD. Else nullopt.   "_Decimal64" -> kDecimal64, "DPD128" -> kDecimal128Dpd, "decimal16" -> nullopt
std::optional<DecimalFormat> DecimalFormatNamed(std::string_view name);
// Its first name.   kDecimal64Dpd -> "decimal64dpd"
std::string_view DecimalFormatName(const DecimalFormat& format);
// The binary interchange format of the same width, for what depends on the width alone: byte orders,
// hex texts and pattern texts (Reorder, HexText, ParsePattern).   kDecimal64Dpd -> kBinary64
Format SameWidthFormat(const DecimalFormat& format);

// A coefficient or a payload: up to 34 decimal digits.
using Coefficient = unsigned __int128;
// 10^n; requires 0 <= n <= 38.
constexpr Coefficient PowerOfTen(int n) {
  Coefficient p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
// The number of its decimal digits; 0 for zero.   999 -> 3
constexpr int CoefficientDigits(Coefficient c) {
  int n = 0;
  for (; c != 0; c /= 10) ++n;
  return n;
}
// Its decimal digits, without leading zeros; "0" for zero.   PowerOfTen(34) - 1 -> 34 nines
std::string CoefficientText(Coefficient c);

enum class DecimalKind : std::uint8_t { kFinite, kInfinity, kQuietNaN, kSignallingNaN };

// A datum of a decimal format: (-1)^negative x coefficient x 10^exponent, or an infinity or a NaN.
// Each datum has one canonical pattern (decimal_encoding.h); 7.50 and 7.5 are two data.
struct DecimalValue {
  bool negative = false;
  DecimalKind kind = DecimalKind::kFinite;
  Coefficient coefficient = 0;  // finite: below 10^p; a NaN's payload, below 10^(p-1); infinity: 0
  int exponent = 0;             // finite: the quantum, quantum_min() to quantum_max(); else 0
  friend constexpr bool operator==(const DecimalValue&, const DecimalValue&) = default;
};

// The exponent field of a finite datum: its exponent plus the bias, 0 to 3 x 2^w - 1.
//   decimal64 -750 x 10^-2 -> 396
constexpr int BiasedExponent(const DecimalFormat& format, const DecimalValue& value) {
  return value.exponent + format.bias();
}

// kZero, kSubnormal (not zero, under 10^emin), kNormal, kInfinity, kQuietNaN or kSignallingNaN.
//   decimal32 1E-95 -> kNormal, 999999E-101 -> kSubnormal, 0E+90 -> kZero
Class ClassOf(const DecimalFormat& format, const DecimalValue& value);

// 9.99...9 x 10^emax with the sign, p nines.   decimal32 -> 9999999 x 10^90
DecimalValue LargestFinite(const DecimalFormat& format, bool negative);

// IEEE 754's nextUp and nextDown of a datum: the adjacent number of the format, with the least
// exponent that holds it (p digits where the range allows): nextUp(1) in decimal64 is
// 1.000000000000001 and nextDown(1) 0.9999999999999999. Both zeros step to the smallest subnormal of
// either sign; nextUp(-1E-398) is -0E-398. nullopt past infinity (nextUp(+inf), nextDown(-inf)) and
// for NaNs, as for the binary formats.   decimal64 nextUp(9.999999999999999E+384) -> +inf
std::optional<DecimalValue> NextUp(const DecimalFormat& format, const DecimalValue& value);
std::optional<DecimalValue> NextDown(const DecimalFormat& format, const DecimalValue& value);

}  // namespace quorvel::formats
