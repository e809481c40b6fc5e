// What the Inspector shows for one text under the chosen options: the explanation of formats/, the
// pattern as a number for the bits, and why a text is refused. The Inspector's only use of formats/:
// the window deals in the plain types below. No Qt here, so that the rules are tested without a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/format_model.h"

namespace quorvel::inspector {

using formats::ByteOrder;
using formats::DecimalFormat;
using formats::Explanation;
using formats::ExplanationField;
using formats::Format;
using formats::Pattern;
using formats::RoundingMode;

// The formats the chooser lists, by the names they print as: the IEEE widths, tf32, x87, the ML
// formats, the IEEE-style 8-bit eXmY, then the decimal formats in BID and DPD. Any other eXmY can be
// typed.
const std::vector<std::string>& FormatChoices();
// Every rounding mode with its name ("nearest-even", ...), in the order of RoundingMode.
const std::vector<RoundingMode>& RoundingModes();
std::string RoundingModeName(RoundingMode mode);
std::string ByteOrderName(ByteOrder order);

// A format by any name formats/ knows ("single", "E5M2", "float8_e4m3fn"), and the name it prints as.
std::optional<Format> FormatNamed(std::string_view name);
std::string FormatName(const Format& format);
// The format a pattern text names by its digit count alone (8 digits: binary32), if any.
std::optional<Format> FormatOfPatternText(std::string_view text);

// For a decimal format `decimal` is set and `format` is the binary format of its width, which its
// hex digits and byte orders follow.
struct Options {
  Format format = formats::kBinary64;
  ByteOrder order = ByteOrder::kABCD;
  RoundingMode rounding = RoundingMode::kNearestEven;
  bool saturate = false;
  std::optional<DecimalFormat> decimal = std::nullopt;
};
// The options with the format of that name, binary or decimal, the rest kept; nullopt for no format.
//   "dpd64" -> decimal kDecimal64Dpd, format binary64;  "single" -> binary32, no decimal
std::optional<Options> WithFormat(const Options& options, std::string_view name);
// The name the options' format prints as.   kDecimal64Dpd -> "decimal64dpd"
std::string FormatName(const Options& options);

// Which options mean something for this format: a byte order needs whole bytes (BADC and CDAB an even
// count, or one), saturation a format that can overflow into infinity or NaN.
bool ByteOrderApplies(ByteOrder order, const Format& format);
bool SaturationApplies(const Format& format);

// How the text reads, before it is explained: a pattern ("0x..."), a decimal, or nothing yet.
enum class TextKind { kEmpty, kPattern, kDecimal };
TextKind KindOfText(std::string_view text);

// The pieces of the pattern for the bit buttons, as bit positions (0 the least significant). A decimal
// format's are the sign, its combination field's first five bits, then the exponent continuation (as
// `exponent`) and the coefficient continuation (as `fraction`), which DPD keeps in declets of 10 bits.
struct BitLayout {
  int total = 0;
  int sign = -1;         // the sign bit, -1 without one
  int exponent_low = 0;  // exponent bits: exponent_low .. exponent_low + exponent_bits - 1
  int exponent_bits = 0;
  int fraction_bits = 0;     // fraction bits: 0 .. fraction_bits - 1
  int integer_bit = -1;      // x87's explicit integer bit, the top of its fraction; -1 elsewhere
  int combination_low = -1;  // a decimal format's five combination bits from here up; -1 elsewhere
  int declets = 0;           // DPD's declets: bits 10i .. 10i + 9 the i-th; 0 elsewhere
};
BitLayout LayoutOf(const Format& format);
//   decimal32dpd: sign 31, combination 26-30, exponent continuation 20-25, declets 0-9 and 10-19
BitLayout LayoutOf(const Options& options);

struct Inspection {
  TextKind kind = TextKind::kEmpty;
  bool refused = false;
  std::string why;            // for a refused text, the reader's reason in words: "'G' is not a hex digit"
  Explanation explanation;    // valid unless refused or empty
  Pattern pattern = 0;        // the explained pattern, as ABCD
  std::string exponent_text;  // the exponent field, biased and unbiased: "123, unbiased -4"; a decimal
                              // format's biased exponent and quantum: "396, quantum -2"
};
Inspection Inspect(std::string_view text, const Options& options);

// The explanation as `quorvel-cli explain` prints it with the same text and options.
std::string ExplanationLines(const Inspection& inspection);

// How the window shows each value of explain's table (formats::kExplanationFields), in its order and
// under its label: as text, or the neighbours as buttons that step to them.
enum class Shown { kText, kStepDown, kStepUp };
Shown ShownAs(const ExplanationField& field);
// The text of a value as the window shows it: explain's, but the exponent field in words
// ("123, unbiased -4") and a non-canonical pattern's canonical one said so ("32800000; the pattern is
// not canonical"); empty without a value (an empty or refused text, a decimal format's own value of a
// binary format).
std::string ShownText(const Inspection& inspection, const ExplanationField& field);

// A pattern as the input line shows it: 0x and its hex digits in the byte order of the options.
//   binary32 3F800000, DCBA -> "0x0000803F"
std::string PatternInput(const Pattern& pattern, const Options& options);
// The pattern with bit `position` (0 the least significant) flipped.
Pattern FlipBit(const Pattern& pattern, int position);
// The neighbour of the explained pattern upwards or downwards, if there is one.
std::optional<Pattern> Neighbour(const Inspection& inspection, const Options& options, bool up);

// The text the input line holds after the format changes from `before` to `after`. A decimal stays as
// typed (it is read anew in the new format). A pattern keeps its value: the new format's pattern where
// the value is exact in it, else the exact decimal of the value, so that the rows say how it rounds.
// Nothing to keep (empty or refused text, an x87 pattern that is no value): the text as it is.
std::string TextForFormat(std::string_view text, const Options& before, const Options& after);

}  // namespace quorvel::inspector
