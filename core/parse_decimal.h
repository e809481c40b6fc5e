// The dialog's decimal parse, with its loose grammar: whatever follows the number is ignored, and a
// text without one reads as 0. (explain reads decimals by a strict grammar of its own:
// formats::ParseStrictDecimal.)
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

// Reads [white space][+|-]digits[.digits][(e|E|d|D)[+|-]digits] and returns the nearest double
// (round to nearest, ties to even) for a mantissa of any length and an exponent of any size. The
// mantissa needs at least one digit, else the result is +0, even after '-'. An exponent letter
// without a digit after it (and its sign) does not belong to the number. No inf, nan or hex forms.
// Beyond the largest double the result is infinity, at or below half the smallest subnormal it is
// zero, either with the sign. Never allocates.
//   "-314.15926" -> C073A28C5436B8FA, "1d2" -> 100, "  12abc" -> 12, "1+2" -> 1, "-abc" -> +0
double ParseDecimal(std::string_view text) noexcept;
// ParseDecimal of a line as a reader hands it out: its last byte is a line feed, and at least eight
// bytes can be read after it. The same result, with fewer steps.
double ParseDecimalLine(std::string_view line) noexcept;

// The same parse, telling which way the result was reached; for tests that show every path taken.
enum class DecimalPath : std::uint8_t {
  kNoNumber,  // no mantissa digit: +0
  kFast,      // an all-zero mantissa, one IEEE operation on exact operands, or the 128-bit product
              // of the first 19 significant digits decided
  kRange,     // the exponent alone puts the value beyond the doubles or below half the smallest
  kExact,     // the product could not decide (a near tie, or digits past the 19th that matter):
              // the digits went through an exact conversion
};
struct TracedDecimal {
  double value;
  DecimalPath path;
};
TracedDecimal ParseDecimalTraced(std::string_view text) noexcept;
TracedDecimal ParseDecimalLineTraced(std::string_view line) noexcept;

}  // namespace quorvel
