// The four conversion chains that the dialog, the batch routine and quorvel-cli share. Each runs
// afresh for every value; nothing carries over from one call to the next.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/bit_patterns.h"
#include "core/number_text.h"

namespace quorvel {

// Chain 1, decimal text to patterns: ParseDecimal, then the double's pattern and the pattern of the
// double narrowed to single precision.
struct DecimalPatterns {
  double value;
  DoubleBits double_bits;
  SingleBits single_bits;
};
DecimalPatterns PatternsOfDecimal(std::string_view decimal_text) noexcept;
// The chain's second step alone, for a caller that parses first and takes the patterns later: the
// patterns of a value that ParseDecimal or ParseDecimalLine gave.
DecimalPatterns PatternsOfValue(double parsed) noexcept;

// Chain 2, single-precision hex text to value: ParseHex32, then the single widened to a double.
double ValueOfSingleHex(std::string_view hex_text) noexcept;

// Chain 3, double-precision hex text of `length` measured bytes to value: SplitWideHex, then the
// double. nullopt when the text is too long (over 16 bytes).
std::optional<double> ValueOfDoubleHex(std::string_view hex_text, std::size_t length) noexcept;

// Chain 4, a machine-code word: its texts "%X", "%u" and "%d" (of the word read as signed).
struct WordTexts {
  std::string machine_code;   // "%X": upper case, no leading zeros
  std::string unsigned_text;  // "%u"
  std::string signed_text;    // "%d"
};
WordTexts TextsOfWord(Word word);

// The texts each dialog command writes, in the order it writes them.

// "转16进制": decimal text to "%08X%08X" of the double, "%08X" of the single, FormatScientific.
struct ToHexTexts {
  std::string double_hex;
  std::string single_hex;
  std::string scientific;
};
ToHexTexts ConvertDecimalToHex(std::string_view decimal_text);

// The single-precision "转浮点": the widened value's double pattern, fixed text and scientific text.
struct SingleToFloatTexts {
  std::string double_hex;
  std::string fixed;
  std::string scientific;
};
SingleToFloatTexts ConvertSingleHexToFloat(std::string_view hex_text, Count decimals);

// The double-precision "转浮点": fixed text, scientific text, and the single pattern of the fixed text
// as printed (after its rounding to `decimals`), not of the value itself. The whole text is measured;
// nullopt when it is over 16 bytes.
struct DoubleToFloatTexts {
  std::string fixed;
  std::string scientific;
  std::string single_hex;
};
std::optional<DoubleToFloatTexts> ConvertDoubleHexToFloat(std::string_view hex_text, Count decimals);

// "机器码转换": ParseHex32 of the machine-code text; the signed and unsigned readings.
WordTexts ConvertMachineCode(std::string_view hex_text);
// "符号整数转换": ParseDec32 of the signed text; the machine code, unsigned and signed (normal form).
WordTexts ConvertSignedInteger(std::string_view decimal_text);

}  // namespace quorvel
