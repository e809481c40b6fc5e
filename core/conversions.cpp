/*
 * Implements the four conversion chains and the per-command text sets built on them. Each command
 * runs its chain and then formats the results with FormatText, FormatFixed and FormatScientific;
 * no call keeps or shares state. ConvertDoubleHexToFloat is the one function that can fail:
 * SplitWideHex's nullopt for a text over 16 bytes passes up through ValueOfDoubleHex unchanged.
 */
#include "core/conversions.h"

namespace quorvel {

// A parse never gives a NaN, so NarrowToSingle's case for one is left out: the narrowing is the
// hardware's conversion alone.
DecimalPatterns PatternsOfValue(double parsed) noexcept {
  return {parsed, DoubleToBits(parsed), SingleToBits(static_cast<float>(parsed))};
}

DecimalPatterns PatternsOfDecimal(std::string_view decimal_text) noexcept {
  return PatternsOfValue(ParseDecimal(decimal_text));
}

double ValueOfSingleHex(std::string_view hex_text) noexcept {
  // The widening is exact for every non-NaN, so the double holds the single's value itself and a
  // NaN keeps its sign and payload.
  return WidenToDouble(BitsToSingle(ParseHex32(hex_text)));
}

std::optional<double> ValueOfDoubleHex(std::string_view hex_text, std::size_t length) noexcept {
  // `length` is the caller's measured length, not necessarily hex_text.size(): a batch line may
  // run past it.
  const std::optional<DoubleBits> bits = SplitWideHex(hex_text, length);
  if (!bits) return std::nullopt;
  return BitsToDouble(*bits);
}

WordTexts TextsOfWord(Word word) {
  // One word, three readings: FFFFFFFF gives "FFFFFFFF", "4294967295" and "-1".
  return {FormatText("%X", {word}), FormatText("%u", {word}), FormatText("%d", {word})};
}

ToHexTexts ConvertDecimalToHex(std::string_view decimal_text) {
  const DecimalPatterns p = PatternsOfDecimal(decimal_text);
  return {FormatText("%08X%08X", {p.double_bits.high, p.double_bits.low}), FormatText("%08X", {p.single_bits}),
          FormatScientific(p.value)};
}

SingleToFloatTexts ConvertSingleHexToFloat(std::string_view hex_text, Count decimals) {
  const double value = ValueOfSingleHex(hex_text);
  const DoubleBits bits = DoubleToBits(value);
  return {FormatText("%08X%08X", {bits.high, bits.low}), FormatFixed(value, decimals), FormatScientific(value)};
}

std::optional<DoubleToFloatTexts> ConvertDoubleHexToFloat(std::string_view hex_text, Count decimals) {
  // The whole text is measured, so a 17-byte text, even one with a trailing blank, is refused.
  const std::optional<double> value = ValueOfDoubleHex(hex_text, hex_text.size());
  if (!value) return std::nullopt;
  // single_hex stays empty until the fixed text it is derived from exists.
  DoubleToFloatTexts texts{FormatFixed(*value, decimals), FormatScientific(*value), {}};
  // The single pattern is that of the decimal text as shown, after its rounding.
  texts.single_hex = FormatText("%08X", {SingleToBits(NarrowToSingle(ParseDecimal(texts.fixed)))});
  return texts;
}

WordTexts ConvertMachineCode(std::string_view hex_text) { return TextsOfWord(ParseHex32(hex_text)); }

WordTexts ConvertSignedInteger(std::string_view decimal_text) { return TextsOfWord(ParseDec32(decimal_text)); }

}  // namespace quorvel
