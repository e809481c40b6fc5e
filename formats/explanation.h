// Everything `quorvel-cli explain` says about one text, typed: the format, the pattern and its fields,
// the values as decimals, the neighbours, how a decimal rounded. explanation_text.h writes it out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_format.h"
#include "formats/decimal_to_pattern.h"
#include "formats/format_model.h"
#include "formats/read_text.h"

namespace quorvel::formats {

// nullopt stands where a value does not exist: a byte order the format does not have, the payload of
// a number, the exact value of an x87 invalid pattern, the rounding of a pattern text.
//   binary32 "0.1" -> pattern 3DCCCCCD, sign false, exponent_field 123, fraction_field 4CCCCD, kNormal,
//   exact {"100000001490116119384765625", -1}, shortest {"1", -1}, rounding kRounded, ...
// A decimal format's explanation sets `decimal`, and `format` is then the binary format of the same
// width, which the pattern's hex digits and byte orders follow. Its exponent_field is the biased
// exponent and its fraction_field the coefficient, both of a finite datum only; payload the NaN's
// payload; exact and ulp as for a binary format; shortest unset: that text is the datum's scientific
// string, written from `datum`.
//   decimal64dpd "-7.50" -> pattern A2300000000003D0, exponent_field 396, fraction_field 750, kNormal,
//   exact {"75", 0}, datum -750 x 10^-2 (shortest "-7.50", quantum -2), canonical A2300000000003D0
struct Explanation {
  Format format;
  std::optional<DecimalFormat> decimal;                          // set for a decimal format
  DecimalValue datum;                                            // the datum a decimal format's pattern holds
  Pattern canonical = 0;                                         // its canonical pattern, as ABCD
  std::string input;                                             // the text as given
  Pattern pattern = 0;                                           // as ABCD
  std::array<std::optional<Pattern>, kByteOrders.size()> bytes;  // in each of kByteOrders, where defined
  std::optional<bool> sign;                                      // the sign bit; none in a format without one
  std::uint32_t exponent_field = 0;                              // biased
  std::optional<Pattern> fraction_field;                         // none in a format without fraction bits
  Class kind = Class::kZero;                                     // printed as "class"
  std::optional<Pattern> payload;                                // of a quiet or signalling NaN, quiet bit left out
  std::optional<Decimal> exact, shortest;                        // numbers, inf and nan with their sign
  std::optional<Pattern> next_down, next_up;
  std::optional<Decimal> ulp;        // of a finite value
  std::optional<Rounding> rounding;  // of a decimal
  std::optional<Decimal> error;      // the value less a decimal number, unless it overflowed or was invalid
};

struct ExplainOptions {
  std::optional<Format> format;        // nullopt: a pattern's digit count picks it, a decimal is binary64
  ByteOrder order = ByteOrder::kABCD;  // of a pattern text; requires IsDefined(order, format) for a format
  RoundingMode rounding = RoundingMode::kNearestEven;  // of a decimal
  bool saturate = false;
  std::optional<DecimalFormat> decimal = std::nullopt;  // a decimal format instead; `format` is then ignored
};

// Why a text has no explanation. A text that begins 0x or 0X is read as a pattern and as nothing
// else, so its reason is the pattern reader's; any other text's is the decimal reader's.
//   ("0x3F80", binary32) -> {kNotANumberOrPattern, kDigitCount, digits 4}; ("nan", e2m1fn) -> kNotRepresentable
struct Refusal {
  enum class Kind {
    kNone,
    kNotANumberOrPattern,  // neither a decimal nor a pattern of the format
    kNotRepresentable,     // a decimal the format has no place for: nan where there is no NaN
  };
  Kind kind = Kind::kNone;
  PatternError pattern = PatternError::kNone;  // why a text that begins 0x is no pattern
  DecimalError decimal = DecimalError::kNone;  // why any other text is no decimal
  std::size_t at = 0;                          // where that reader stopped, as PatternRead and DecimalRead say
  std::size_t digits = 0;                      // the hex digits of a text that begins 0x
  Format format;                               // the format the text was read for
  std::optional<DecimalFormat> decimal_format = std::nullopt;  // or the decimal format, where it was one

  bool refused() const { return kind != Kind::kNone; }
};
// The words explain's rows and JSON give: "not a number or pattern", "not representable".
std::string_view RefusalText(const Refusal& refusal);
// The words of its message: "e2m1fn has no NaN" for a text that is not representable, else RefusalText.
std::string RefusalReason(const Refusal& refusal);
// Why `text` was refused, in words for a person, from the reader's reason: a text that begins 0x
// (blanks around it too) by the rules of ParsePattern, any other as no number.
//   ("0x3F80", binary32) -> "a binary32 pattern has 8 hex digits, not 4"
//   ("0x3F80", decimal64dpd) -> "a decimal64dpd pattern has 16 hex digits, not 4"
//   ("0x4F", e3m2fn) -> "the bits above the 6 of e3m2fn must be 0";  (" 0x4F", e3m2fn) -> "a pattern
//   takes no blanks around it";  ("0x3G", e4m3) -> "'G' is not a hex digit"
//   ("1.2.3", binary32) -> "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"
//   ("nan", e2m1fn) -> "e2m1fn has no NaN"
std::string WhyRefused(const Refusal& refusal, std::string_view text);

// Fills `out` (the room of its strings is reused) and returns a refusal of kind kNone, or returns why
// not and leaves `out` unspecified.
Refusal Explain(std::string_view text, const ExplainOptions& options, Explanation& out);

}  // namespace quorvel::formats
