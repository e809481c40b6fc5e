// Pattern to decimal, exactly: every value of a format is m x 2^e, whose decimal expansion is finite.
// Numbers print as [-]D[.DDD]e[-]N with every digit and no trailing zeros, or 0, -0, inf, -inf, nan,
// -nan (the sign bit of the pattern; a NaN that is the sign bit alone prints as nan).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/format_model.h"
#include "formats/read_text.h"

namespace quorvel::formats {

// Each returns nullopt ('-') where a pattern has no such value: every one for kInvalid.
//   binary32 3DCCCCCD: exact 1.00000001490116119384765625e-1, shortest 1e-1, ulp 7.450580596923828125e-9
std::optional<std::string> ExactText(const Format& format, const Pattern& pattern);
// The fewest significant digits that read back to the same value under nearest-even without overflow;
// among those the closest to the exact value, then an even last digit.
std::optional<std::string> ShortestText(const Format& format, const Pattern& pattern);
// 2^(max(E, emin) - p + 1), E the unbiased exponent of the value; nullopt for infinities and NaNs.
std::optional<std::string> UlpText(const Format& format, const Pattern& pattern);
// The three above at once, sharing the work, into strings whose room is reused; `none` where one is
// nullopt.
void ValueTexts(const Format& format, const Pattern& pattern, std::string& exact, std::string& shortest,
                std::string& ulp, std::string_view none);
// The value of `result` (finite) minus `decimal` (a number), exactly; "0" when they are equal.
// nullopt for a decimal whose first digit lies more than kErrorReach places below the last digit of a
// result that is not zero (a directed rounding away from zero): the exact difference would run to as
// many digits, down to the decimal's, a billion of them for 1e-999999999.
//   binary32 3DCCCCCD, "0.1" -> 1.490116119384765625e-9; binary64 0000000000000001 (rounded up),
//   "1e-99999999" -> nullopt
inline constexpr std::int64_t kErrorReach = 1'000'000;
std::optional<std::string> ErrorText(const Format& format, const Pattern& result, const Decimal& decimal);

namespace detail {
// [-]D[.DDD]e[-]N of the integer `digits` x 10^`low` (the weight of its last digit); "0" or "-0" for
// zero. Trailing zeros go into the exponent.   ("1500", -3) -> "1.5e0", ("0", 0, negative) -> "-0"
std::string NumberText(bool negative, std::string_view digits, std::int64_t low);
}  // namespace detail

}  // namespace quorvel::formats
