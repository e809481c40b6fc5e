// Pattern to decimal, exactly: every value of a format is m x 2^e, whose decimal expansion is finite.
// Numbers print as [-]D[.DDD]e[-]N with every digit and no trailing zeros, or 0, -0, inf, -inf, nan,
// -nan (the sign bit of the pattern; a NaN that is the sign bit alone prints as nan).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_model.h"
#include "formats/read_text.h"

namespace quorvel::formats {

// The three values of a pattern at once, sharing the work, as decimals: a number with its digits and
// exponent, or an infinity or NaN with its sign. nullopt where a pattern has no such value: all three
// for kInvalid, the ulp for infinities and NaNs. The room of a Decimal already there is reused.
//   binary32 3DCCCCCD: exact {"100000001490116119384765625", -1}, shortest {"1", -1},
//   ulp {"7450580596923828125", -9}
void ValueDecimals(const Format& format, const Pattern& pattern, std::optional<Decimal>& exact,
                   std::optional<Decimal>& shortest, std::optional<Decimal>& ulp);
// The value of `result` (finite) minus `decimal` (a number), exactly, into `error` (its room reused);
// 0 when they are equal. False for a decimal whose first digit lies more than kErrorReach places below
// the last digit of a result that is not zero (a directed rounding away from zero): the exact
// difference would run to as many digits, down to the decimal's, a billion of them for 1e-999999999.
//   binary32 3DCCCCCD, "0.1" -> {"1490116119384765625", -9}; binary64 0000000000000001 (rounded up),
//   "1e-99999999" -> false
inline constexpr std::int64_t kErrorReach = 1'000'000;
bool ErrorDecimal(const Format& format, const Pattern& result, const Decimal& decimal, Decimal& error);

// A decimal as explain prints it: [-]D[.DDD]e[-]N with every digit, or 0, -0, inf, -inf, nan, -nan.
// ParseStrictDecimal reads every such text back as the same Decimal.   {"15", 0} -> "1.5e0", {"", 0} -> "0"
void AppendDecimalText(std::string& out, const Decimal& decimal);
std::string DecimalText(const Decimal& decimal);

// Each as DecimalText of the above; nullopt where a pattern has no such value.
//   binary32 3DCCCCCD: exact 1.00000001490116119384765625e-1, shortest 1e-1, ulp 7.450580596923828125e-9
std::optional<std::string> ExactText(const Format& format, const Pattern& pattern);
// The fewest significant digits that read back to the same value under nearest-even without overflow;
// among those the closest to the exact value, then an even last digit.
std::optional<std::string> ShortestText(const Format& format, const Pattern& pattern);
// 2^(max(E, emin) - p + 1), E the unbiased exponent of the value; nullopt for infinities and NaNs.
std::optional<std::string> UlpText(const Format& format, const Pattern& pattern);
// ErrorDecimal's error as DecimalText writes it; nullopt where ErrorDecimal gives false.
//   binary32 3DCCCCCD, "0.1" -> 1.490116119384765625e-9
std::optional<std::string> ErrorText(const Format& format, const Pattern& result, const Decimal& decimal);

namespace detail {
// The number `digits` x 10^`low` (the weight of its last digit), leading zeros allowed; zero for no
// digit but 0. Trailing zeros go into the exponent.   ("1500", -3) -> {"15", 0}: 1.5e0
void SetNumber(Decimal& out, bool negative, std::string_view digits, std::int64_t low);
// Its text: [-]D[.DDD]e[-]N, "0" or "-0" for zero.   ("1500", -3) -> "1.5e0", ("0", 0, negative) -> "-0"
std::string NumberText(bool negative, std::string_view digits, std::int64_t low);
}  // namespace detail

}  // namespace quorvel::formats
