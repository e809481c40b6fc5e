// The patterns of the decimal formats, both ways: each encoding has one decode and one encode, and a
// datum has one canonical pattern.
//
// A pattern is the sign, a combination field G of w + 5 bits and a trailing significand T of t bits
// (decimal_format.h). G's first five bits 11110 make an infinity, 11111 a NaN (its sixth bit set: a
// signalling one) whose payload is T. Else G holds the biased exponent E (w + 2 bits) and the
// coefficient's top bits or digit:
//  - BID: G = E, then 3 bits that with T make the coefficient; or G = 11, E, then 1 bit b, the
//    coefficient 8 + b followed by T (for coefficients of 2^(t+3) and over).
//  - DPD: the top two bits of E, then the leading digit d: 0-7 in three bits, or 11 then the last bit
//    of d for 8 and 9 (the two bits of E follow the 11); then the rest of E; T holds the other p - 1
//    digits in declets.
//
// Non-canonical patterns are read as IEEE 754 reads them: a BID coefficient over 10^p - 1 is 0 (with
// the pattern's exponent and sign); DPD's 24 redundant declets read as their digits; a NaN's payload
// over p - 1 digits is 0; the bits of an infinity after its five, and of a NaN after its six, are
// ignored.
//   decimal64dpd A2300000000003D0 -> -750 x 10^-2 (-7.50); decimal64 B1800000000002EE the same datum
//   decimal32 6CBFFFFF: 11, E = 101, coefficient 9FFFFF (10485759, over 10^7 - 1) -> 0 x 10^0, whose
//     canonical pattern is 32800000
//   decimal32 7E100000 -> signalling NaN, not canonical (a bit after the sixth): 7E000000
#pragma once

#include <cstdint>

#include "formats/decimal_format.h"
#include "formats/pattern.h"

namespace quorvel::formats {

// The datum of any pattern of the format's width (bits above it are ignored).
DecimalValue Decode(const DecimalFormat& format, const Pattern& pattern);
// The canonical pattern of a datum; requires a value as DecimalValue says for this format.
Pattern Encode(const DecimalFormat& format, const DecimalValue& value);
// Encode(Decode(pattern)): the canonical pattern of the same datum, and whether it is the pattern.
Pattern CanonicalPattern(const DecimalFormat& format, const Pattern& pattern);
bool IsCanonical(const DecimalFormat& format, const Pattern& pattern);

// The declets of DPD, each way. Internal to formats/ and its tests.
namespace detail {
// The three digits (0-999) of a declet's low 10 bits; the redundant declets read as their digits.
//   0x3F7 -> 777, 0x06E -> 888, 0x36E -> 888 (redundant)
int DecodeDeclet(std::uint32_t declet);
// The canonical declet of 0-999.   888 -> 0x06E, 520 -> 0x2A0
std::uint32_t EncodeDeclet(int digits);
}  // namespace detail

}  // namespace quorvel::formats
