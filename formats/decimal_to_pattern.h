// Decimal to pattern, exactly, under IEEE 754's five rounding modes with gradual underflow, and each
// format's rules for what lies past its range.
#pragma once

#include <optional>
#include <string_view>

#include "formats/format_model.h"
#include "formats/read_text.h"

namespace quorvel::formats {

enum class RoundingMode { kNearestEven, kNearestAway, kTowardZero, kUp, kDown };
// "nearest-even" (rne), "nearest-away" (rna), "toward-zero" (rtz), "up" (rtp), "down" (rtn), any case.
std::optional<RoundingMode> RoundingModeNamed(std::string_view name);
std::string_view RoundingModeName(RoundingMode mode);

// What happened on the way: underflow is an inexact subnormal or zero (or a value below the smallest of
// a format without zero); overflow, a value past the largest finite one after rounding, or an infinity
// into a format without infinity; invalid, a value the format has no place for (e8m0fnu's 0, negatives
// and NaN). clamped, the decimal formats only: exact, with an exponent out of range brought into it
// (decimal_text.h).
enum class Rounding { kExact, kRounded, kUnderflow, kOverflow, kInvalid, kClamped };
// "exact", "rounded", "underflow", "overflow", "invalid", "clamped"
std::string_view RoundingName(Rounding rounding);

struct Rounded {
  Pattern pattern = 0;
  Rounding rounding = Rounding::kExact;
};

// The decimal's exact value rounded in `mode`. Past the range, where IEEE gives infinity a format
// without infinity gives its NaN, and one with neither its largest finite value of that sign; where
// IEEE gives the largest finite value (a directed mode rounding toward it), so does every format. An
// infinite input into a format without infinity is an overflow. `saturate`: every overflow and every
// infinite input gives the largest finite value of its sign. Without -0, -0 and negatives that round to
// zero give +0. nan: the format's NaN with the sign where it has one (IEEE: quiet, no payload); nullopt
// for a format without NaN.
//   binary32 "0.1" -> {3DCCCCCD, kRounded}, "1e-46" -> {00000000, kUnderflow}, "-1e39" -> {FF800000, kOverflow}
//   e4m3fn "500" -> {7F, kOverflow}, toward zero {7E, kOverflow}; e2m1fn "100" -> {7, kOverflow}, "nan" -> nullopt
//   e8m0fnu "3", halfway between 2 and 4 -> {81 (4), kRounded}: its ties go to the larger
std::optional<Rounded> Round(const Format& format, const Decimal& decimal,
                             RoundingMode mode = RoundingMode::kNearestEven, bool saturate = false);

}  // namespace quorvel::formats
