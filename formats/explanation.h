// Everything `quorvel-cli explain` prints for one text: the nineteen values, by name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_to_pattern.h"
#include "formats/format_model.h"

namespace quorvel::formats {

// '-' stands where a value does not exist: a byte order a format does not have, the payload of a
// number, the exact value of an x87 invalid pattern, the rounding of a pattern text.
struct Explanation {
  std::string format, input, pattern;
  std::string bytes_abcd, bytes_dcba, bytes_badc, bytes_cdab;
  std::string sign, exponent_field, fraction_field;
  std::string kind;  // printed as "class"
  std::string payload, exact, shortest, next_down, next_up, ulp, rounding, error;
};

// The printed names in their order, and the values in the same order.
inline constexpr std::size_t kExplanationValues = 19;
inline constexpr std::array<std::string_view, kExplanationValues> kExplanationNames{
    "format", "input", "pattern", "bytes_ABCD", "bytes_DCBA", "bytes_BADC", "bytes_CDAB",
    "sign", "exponent_field", "fraction_field", "class", "payload", "exact", "shortest",
    "next_down", "next_up", "ulp", "rounding", "error"};
std::array<const std::string*, kExplanationValues> Values(const Explanation& x);

struct ExplainOptions {
  std::optional<Format> format;  // nullopt: a pattern's digit count picks it, a decimal is binary64
  ByteOrder order = ByteOrder::kABCD;  // of a pattern text; requires IsDefined(order, format) for a format
  RoundingMode rounding = RoundingMode::kNearestEven;  // of a decimal
  bool saturate = false;
};

// Why a text has no explanation.
enum class Refusal {
  kNone,
  kNotANumberOrPattern,  // neither a decimal nor a pattern of the format
  kNotRepresentable,     // a decimal the format has no place for: nan where there is no NaN
};
std::string_view RefusalText(Refusal refusal);  // "not a number or pattern", "not representable"

// Fills `out` (its strings' room is reused) and returns kNone, or returns why not and leaves `out`
// unspecified.   ("0.1", binary32) -> pattern 3DCCCCCD, exact 1.00000001490116119384765625e-1, ...
Refusal Explain(std::string_view text, const ExplainOptions& options, Explanation& out);

}  // namespace quorvel::formats
