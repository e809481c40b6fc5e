// The formats module: the header's examples, names, every class of every named format, rounding at
// the halfway points that matter, neighbours at the ends, byte orders, the texts it reads, and the
// exact answers for digit strings and exponents of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/decimal_natural.h"
#include "formats/decimal_to_pattern.h"
#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/format_model.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"

namespace quorvel::formats {
namespace {

// A pattern from its hex text (up to 64 digits), so tables read like the program's output.
Pattern P(std::string_view hex) {
  // The pattern starts at zero, so each digit read below pushes the earlier ones up four bits. An
  // empty text gives the zero pattern.
  Pattern p = 0;
  // Each character becomes a 4-bit value, '0'-'9' as 0-9 and 'A'-'F' as 10-15, and is ORed in
  // below the shifted digits. For "3F" the pattern goes 0, then 3, then 3 << 4 | 15 = 63.
  for (char c : hex) p = p << 4 | Pattern{static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10)};
  return p;
}

// An absent pattern prints as "-", the same mark the explanation uses for a missing value. The
// tables can then write "-" where a neighbour or a byte order does not exist.
std::string Hex(const Format& f, std::optional<Pattern> p) { return p ? HexText(*p, f) : "-"; }

// Wraps the library's Explain with nearest-even and no saturation as defaults, and turns a refusal
// into an empty optional. Value and Show can then take the result directly without looking at the
// Refusal.
std::optional<Explanation> Explain(std::string_view text, std::optional<Format> format, ByteOrder order,
                                   RoundingMode mode = RoundingMode::kNearestEven, bool saturate = false) {
  Explanation x;
  // The formats:: qualifier makes this the library call that takes options and an out-parameter,
  // not a call back into this wrapper. x is returned only when nothing was refused.
  if (formats::Explain(text, ExplainOptions{format, order, mode, saturate}, x).refused()) return std::nullopt;
  return x;
}

// The explanation as explain's lines, for readable failures.
std::string Show(const std::optional<Explanation>& x) { return x ? ExplanationLines(*x) : "refused"; }

// One value's text, as explain prints it.
std::string Value(const std::optional<Explanation>& x, std::string_view name) {
  // FieldNamed maps a printed field name such as "class" or "next_up" to its descriptor, and gives
  // nullptr for an unknown name.
  const ExplanationField* field = FieldNamed(name);
  // A misspelt field name becomes a test failure that shows the name, instead of a null pointer
  // being used below.
  if (field == nullptr) {
    ADD_FAILURE() << "no value named " << name;
    return "";
  }
  // A refused explanation prints as "refused", which matches no expected value. The case then
  // fails with a readable message rather than stopping.
  return x ? FieldText(*field, *x) : "refused";
}

// Rounds a decimal into a format and checks that Round produced a result. Round gives none for
// cases such as a NaN into a format without NaN.
Rounded R(const Format& f, const Decimal& d, RoundingMode mode = RoundingMode::kNearestEven, bool saturate = false) {
  const std::optional<Rounded> r = Round(f, d, mode, saturate);
  EXPECT_TRUE(r) << FormatName(f);
  // On failure a default Rounded comes back, so the remaining expectations of the case still run
  // and report.
  return r.value_or(Rounded{});
}

// Reads a decimal strictly. A failed read is reported with its text, and the decimal field of the
// read result is still returned.
Decimal D(std::string_view text) {
  const DecimalRead d = ParseStrictDecimal(text);
  EXPECT_TRUE(d) << text;
  return d.decimal;
}

TEST(Formats, HeaderExamplesHold) {
  EXPECT_EQ(FormatNamed("e8m23"), kBinary32);
  EXPECT_EQ(FormatNamed("e4m3"), (Ieee(4, 3)));
  EXPECT_EQ(FormatName(Ieee(8, 7)), "bfloat16");
  // CDAB swaps the two 16-bit halves: 3DCC CCCD becomes CCCD 3DCC.
  EXPECT_EQ(Hex(kBinary32, Reorder(P("3DCCCCCD"), kBinary32, ByteOrder::kCDAB)), "CCCD3DCC");
  // DCBA reverses all four bytes: 3D CC CC CD becomes CD CC CC 3D.
  EXPECT_EQ(Hex(kBinary32, Reorder(P("3DCCCCCD"), kBinary32, ByteOrder::kDCBA)), "CDCCCC3D");
  EXPECT_EQ(HexText(P("3F80"), kBinary16), "3F80");
  // tf32 is 1 + 8 + 10 = 19 bits, so its pattern takes five hex digits, and the top bit of the
  // first digit is zero.
  EXPECT_EQ(HexText(P("1EE66"), kTf32), "1EE66");

  // Leading and trailing zeros are dropped, and the exponent becomes that of the first kept digit.
  // So -0.00120e+3, which is -1.2, has digits "12" and exponent 0.
  const Decimal d = D(" -0.00120e+3 ");
  EXPECT_TRUE(d.negative);
  EXPECT_EQ(d.digits, "12");
  EXPECT_EQ(d.exponent, 0);
  EXPECT_EQ(d.exponent_text, "0");

  // 0.1 has no exact binary32 value, so the result is a neighbour of it and the outcome is
  // kRounded, not kExact.
  const Rounded tenth = R(kBinary32, D("0.1"));
  EXPECT_EQ(Hex(kBinary32, tenth.pattern), "3DCCCCCD");
  EXPECT_EQ(tenth.rounding, Rounding::kRounded);
  // 1e-46 is below half of the smallest subnormal (about 1.4e-45), so it rounds to +0 and is
  // marked as underflow.
  const Rounded tiny = R(kBinary32, D("1e-46"));
  EXPECT_EQ(Hex(kBinary32, tiny.pattern), "00000000");
  EXPECT_EQ(tiny.rounding, Rounding::kUnderflow);
  // -1e39 is past the largest binary32 magnitude, about 3.4e38, so under nearest-even it becomes
  // -infinity, FF800000.
  const Rounded huge = R(kBinary32, D("-1e39"));
  EXPECT_EQ(Hex(kBinary32, huge.pattern), "FF800000");
  EXPECT_EQ(huge.rounding, Rounding::kOverflow);

  // ExactText prints every digit of the value the pattern holds, in the same d.ddde±n form that
  // DecimalText uses.
  EXPECT_EQ(ExactText(kBinary32, P("3DCCCCCD")), "1.00000001490116119384765625e-1");
  EXPECT_EQ(ShortestText(kBinary32, P("3DCCCCCD")), "1e-1");
  // For 3DCCCCCD the exponent field is 123, so one unit in the last place is 2^(123 - 127 - 23) =
  // 2^-27 = 7.450580596923828125e-9.
  EXPECT_EQ(UlpText(kBinary32, P("3DCCCCCD")), "7.450580596923828125e-9");
  EXPECT_EQ(Hex(kBinary32, NextUp(kBinary32, P("3DCCCCCD"))), "3DCCCCCE");
  // Stepping up from the smallest negative subnormal lands on -0, pattern 80000000, not on +0.
  EXPECT_EQ(Hex(kBinary32, NextUp(kBinary32, P("80000001"))), "80000000");
  // The error is the result less the text: 1.00000001490116119384765625e-1 - 0.1 =
  // 1.490116119384765625e-9. It is positive because 0.1 rounded up.
  EXPECT_EQ(ErrorText(kBinary32, P("3DCCCCCD"), D("0.1")), "1.490116119384765625e-9");

  // 3 × 2^-2 is 0.75, and ToDecimal shows its digits, 75, which is also 3 × 5^2. With a positive
  // power the value is whole: 3 × 2^4 = 48.
  EXPECT_EQ(DecimalNatural::Scaled(3, -2).ToDecimal(), "75");
  EXPECT_EQ(DecimalNatural::Scaled(3, 4).ToDecimal(), "48");
  // The expectation shows 1234 with 6 and 1 giving 00123, which is 001234 with its final digit
  // dropped.
  EXPECT_EQ(DecimalNatural(1234).Digits(6, 1), "00123");
  DecimalNatural seven_hundred(700);
  // 700 = 9 × 77 + 7. DivideBy returns the quotient and leaves the remainder in the object, which
  // the next line reads as 7.
  EXPECT_EQ(seven_hundred.DivideBy(DecimalNatural(9), 8), Pattern{77});
  EXPECT_EQ(seven_hundred.ToDecimal(), "7");
  // Here the divisor is 7 and the second argument 6; the quotient would be 100, and the call
  // returns no value.
  EXPECT_EQ(DecimalNatural(700).DivideBy(DecimalNatural(7), 6), std::nullopt);
  Decimal number;
  // SetNumber normalises 1500 × 10^-3 = 1.5. The trailing zeros leave the digits, and the exponent
  // moves to the place of the first digit.
  detail::SetNumber(number, false, "1500", -3);
  EXPECT_EQ(number.digits, "15");
  EXPECT_EQ(number.exponent, 0);
  EXPECT_EQ(DecimalText(number), "1.5e0");
  // A negative zero keeps its sign through SetNumber and prints as -0.
  detail::SetNumber(number, true, "0", 0);
  EXPECT_EQ(DecimalText(number), "-0");
  EXPECT_EQ(detail::NumberText(false, "1500", -3), "1.5e0");
  EXPECT_EQ(detail::NumberText(true, "0", 0), "-0");

  std::optional<Decimal> exact, shortest, ulp;
  // All three out-parameters are filled from the one pattern. For a finite value such as this one,
  // each of them is set.
  ValueDecimals(kBinary32, P("3DCCCCCD"), exact, shortest, ulp);
  ASSERT_TRUE(exact && shortest && ulp);
  // The exponent is the power of ten of the first digit, so -1 puts 1.00000001... at 10^-1.
  EXPECT_EQ(exact->digits, "100000001490116119384765625");
  EXPECT_EQ(exact->exponent, -1);
  EXPECT_EQ(shortest->digits, "1");
  EXPECT_EQ(shortest->exponent, -1);
  EXPECT_EQ(ulp->digits, "7450580596923828125");
  EXPECT_EQ(ulp->exponent, -9);
  Decimal error;
  ErrorDecimal(kBinary32, P("3DCCCCCD"), D("0.1"), error);
  EXPECT_EQ(error.digits, "1490116119384765625");
  EXPECT_EQ(error.exponent, -9);

  // at is the index where reading stopped: "1.2.3" stops at its second point (index 3), "1e+" at
  // its end (3), and " -x" at the x after the blank and the sign (2).
  const DecimalRead text_after = ParseStrictDecimal("1.2.3"), no_exponent = ParseStrictDecimal("1e+"),
                    none = ParseStrictDecimal(" -x");
  EXPECT_EQ(text_after.error, DecimalError::kTextAfter);
  EXPECT_EQ(text_after.at, 3u);
  EXPECT_EQ(no_exponent.error, DecimalError::kNoExponentDigits);
  EXPECT_EQ(no_exponent.at, 3u);
  EXPECT_EQ(none.error, DecimalError::kNoDigits);
  EXPECT_EQ(none.at, 2u);
  // e2m1fn is 4 bits wide, so one hex digit is the whole pattern.
  EXPECT_EQ(ParsePattern("0x6", kE2M1Fn, ByteOrder::kABCD)->pattern, Pattern{6});
  // binary32 needs exactly 8 hex digits. The reader reports how many it found, 4 here, and the
  // refusal below carries that count on.
  const PatternRead short_pattern = ParsePattern("0x3F80", kBinary32, ByteOrder::kABCD);
  EXPECT_EQ(short_pattern.error, PatternError::kDigitCount);
  EXPECT_EQ(short_pattern.digits, 4u);
  // e3m2fn is 6 bits wide. 0x4F is 1001111 in binary, and its bit 6 lies above the width.
  EXPECT_EQ(ParsePattern("0x4F", kE3M2Fn, ByteOrder::kABCD).error, PatternError::kBitsAboveWidth);

  Explanation x;
  // ExplainOptions with only a format leaves the other options at their defaults. The refusal
  // keeps the pattern reader's own error and digit count.
  const Refusal pattern_refusal = formats::Explain("0x3F80", ExplainOptions{kBinary32}, x);
  EXPECT_EQ(pattern_refusal.kind, Refusal::Kind::kNotANumberOrPattern);
  EXPECT_EQ(pattern_refusal.pattern, PatternError::kDigitCount);
  EXPECT_EQ(pattern_refusal.digits, 4u);
  // A NaN is a well-formed input. It is refused as not representable in e2m1fn, not as a misread
  // text.
  const Refusal nan_refusal = formats::Explain("nan", ExplainOptions{kE2M1Fn}, x);
  EXPECT_EQ(nan_refusal.kind, Refusal::Kind::kNotRepresentable);
  EXPECT_EQ(RefusalReason(nan_refusal), "e2m1fn has no NaN");
  EXPECT_EQ(RefusalReason(pattern_refusal), "not a number or pattern");
  // The reason in words, from the typed one.
  const struct {
    // Each row holds the input text, the format it is read for, and the exact sentence WhyRefused
    // should produce from the resulting refusal.
    std::string_view text;
    Format format;
    std::string_view why;
  } words[] = {
      {"0x3F80", kBinary32, "a binary32 pattern has 8 hex digits, not 4"},
      {"0x4F", kE3M2Fn, "the bits above the 6 of e3m2fn must be 0"},
      {" 0x4F", kE3M2Fn, "a pattern takes no blanks around it"},
      {"0x3G", Ieee(4, 3), "'G' is not a hex digit"},
      {"1.2.3", kBinary32, "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"},
      {"nan", kE2M1Fn, "e2m1fn has no NaN"},
  };
  // WhyRefused gets the text as well as the refusal, so its sentence can quote what was read, such
  // as the 'G' above.
  for (const auto& c : words)
    EXPECT_EQ(WhyRefused(formats::Explain(c.text, ExplainOptions{c.format}, x), c.text), c.why);
  // The pattern is left-padded with zeros to the 6 digits asked for.
  EXPECT_EQ(HexDigits(P("3F80"), 6), "003F80");
  // Pattern shifts like an unsigned integer: one hex digit to the left is four bits.
  EXPECT_EQ(Pattern{0x3F80} << 4, Pattern{0x3F800});
  // Pattern has room for bit 200. One bit at 200, less one, is the mask of the 200 bits below it.
  EXPECT_EQ(Bit(200) - 1, LowMask(200));
}

TEST(Formats, TheWorkedExampleInFull) {
  // The same 0.1 case as above, now through Explain, which fills every field of the explanation in
  // one call.
  const std::optional<Explanation> x = Explain("0.1", kBinary32, ByteOrder::kABCD);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->format, kBinary32);
  EXPECT_EQ(x->input, "0.1");
  EXPECT_EQ(x->pattern, P("3DCCCCCD"));
  // The four byte orders in the order the explanation keeps them: ABCD, DCBA, BADC, CDAB. BADC
  // swaps the bytes inside each 16-bit word, so 3D CC CC CD gives CC 3D CD CC.
  const std::optional<Pattern> bytes[] = {P("3DCCCCCD"), P("CDCCCC3D"), P("CC3DCDCC"), P("CCCD3DCC")};
  EXPECT_TRUE(std::equal(x->bytes.begin(), x->bytes.end(), std::begin(bytes)));
  EXPECT_EQ(x->sign, false);
  // 3DCCCCCD splits into sign 0, exponent bits 01111011 = 123, and the 23 fraction bits 4CCCCD.
  EXPECT_EQ(x->exponent_field, 123u);
  EXPECT_EQ(x->fraction_field, P("4CCCCD"));
  EXPECT_EQ(x->kind, Class::kNormal);
  // A payload is given only for NaNs, so a normal number has none.
  EXPECT_EQ(x->payload, std::nullopt);
  // The neighbours of a positive finite normal are one pattern step on each side: CC below and CE
  // above the CD.
  EXPECT_EQ(x->next_down, P("3DCCCCCC"));
  EXPECT_EQ(x->next_up, P("3DCCCCCE"));
  EXPECT_EQ(x->rounding, Rounding::kRounded);
  ASSERT_TRUE(x->exact && x->shortest && x->ulp && x->error);
  EXPECT_EQ(DecimalText(*x->exact), "1.00000001490116119384765625e-1");
  EXPECT_EQ(DecimalText(*x->shortest), "1e-1");
  EXPECT_EQ(DecimalText(*x->ulp), "7.450580596923828125e-9");
  EXPECT_EQ(DecimalText(*x->error), "1.490116119384765625e-9");
  // The lines explain prints: one tab-separated name and value per line, in a fixed order, with
  // "-" for an absent value such as the payload.
  EXPECT_EQ(ExplanationLines(*x),
            "format\tbinary32\ninput\t0.1\npattern\t3DCCCCCD\nbytes_ABCD\t3DCCCCCD\nbytes_DCBA\tCDCCCC3D\n"
            "bytes_BADC\tCC3DCDCC\nbytes_CDAB\tCCCD3DCC\nsign\t0\nexponent_field\t123\nfraction_field\t4CCCCD\n"
            "class\tnormal\npayload\t-\nexact\t1.00000001490116119384765625e-1\nshortest\t1e-1\n"
            "next_down\t3DCCCCCC\nnext_up\t3DCCCCCE\nulp\t7.450580596923828125e-9\nrounding\trounded\n"
            "error\t1.490116119384765625e-9\n");
}

TEST(Formats, Names) {
  const struct {
    // Each row holds the name given, the format expected or none for a refused name, and the name
    // FormatName prints back for an accepted one.
    std::string_view name;
    std::optional<Format> format;
    std::string_view prints_as;
  } cases[] = {
      {"binary16", kBinary16, "binary16"},
      {"half", kBinary16, "binary16"},
      {"bfloat16", kBfloat16, "bfloat16"},
      {"binary32", kBinary32, "binary32"},
      {"single", kBinary32, "binary32"},
      {"binary64", kBinary64, "binary64"},
      {"double", kBinary64, "binary64"},
      {"x87", kX87, "x87"},
      {"binary128", kBinary128, "binary128"},
      {"quad", kBinary128, "binary128"},
      {"Binary32", kBinary32, "binary32"},
      // eXmY equal to a named format prints the name.
      {"e5m10", kBinary16, "binary16"},
      {"e8m7", kBfloat16, "bfloat16"},
      {"e8m23", kBinary32, "binary32"},
      {"e11m52", kBinary64, "binary64"},
      {"e15m112", kBinary128, "binary128"},
      {"E5M2", Ieee(5, 2), "e5m2"},
      {"e4m3", Ieee(4, 3), "e4m3"},
      {"e2m5", Ieee(2, 5), "e2m5"},
      {"e8m15", Ieee(8, 15), "e8m15"},
      {"e2m125", Ieee(2, 125), "e2m125"},
      {"e15m64", Ieee(15, 64), "e15m64"},  // 80 bits with a hidden bit: not x87
      // Any width from 3 to 256 bits and 2-19 exponent bits, whole bytes or not.
      {"e16m7", Ieee(16, 7), "e16m7"},
      {"e7m0", Ieee(7, 0), "e7m0"},
      {"e5m3", Ieee(5, 3), "e5m3"},
      {"e2m0", Ieee(2, 0), "e2m0"},
      {"e2m1", Ieee(2, 1), "e2m1"},
      {"e19m236", kBinary256, "binary256"},
      {"e8m10", kTf32, "tf32"},
      {"e15m113", Ieee(15, 113), "e15m113"},
      // The formats of ML hardware and their aliases; float8_ also names the IEEE-style three.
      {"tf32", kTf32, "tf32"},
      {"octuple", kBinary256, "binary256"},
      {"binary160", Ieee(16, 143), "binary160"},
      {"binary192", Ieee(17, 174), "binary192"},
      {"binary224", Ieee(18, 205), "binary224"},
      {"binary256", kBinary256, "binary256"},
      {"e4m3fn", kE4M3Fn, "e4m3fn"},
      {"float8_e4m3fn", kE4M3Fn, "e4m3fn"},
      {"E4M3FNUZ", kE4M3Fnuz, "e4m3fnuz"},
      {"float8_e4m3fnuz", kE4M3Fnuz, "e4m3fnuz"},
      {"e5m2fnuz", kE5M2Fnuz, "e5m2fnuz"},
      {"float8_e5m2fnuz", kE5M2Fnuz, "e5m2fnuz"},
      {"e4m3b11fnuz", kE4M3B11Fnuz, "e4m3b11fnuz"},
      {"float8_e4m3b11fnuz", kE4M3B11Fnuz, "e4m3b11fnuz"},
      {"e8m0fnu", kE8M0Fnu, "e8m0fnu"},
      {"Float8_E8M0FNU", kE8M0Fnu, "e8m0fnu"},
      {"e3m2fn", kE3M2Fn, "e3m2fn"},
      {"float6_e3m2fn", kE3M2Fn, "e3m2fn"},
      {"e2m3fn", kE2M3Fn, "e2m3fn"},
      {"float6_e2m3fn", kE2M3Fn, "e2m3fn"},
      {"e2m1fn", kE2M1Fn, "e2m1fn"},
      {"float4_e2m1fn", kE2M1Fn, "e2m1fn"},
      {"float8_e5m2", Ieee(5, 2), "e5m2"},
      {"FLOAT8_E4M3", Ieee(4, 3), "e4m3"},
      {"float8_e3m4", Ieee(3, 4), "e3m4"},
      // Refused: exponent bits outside 2-19, widths over 256, leading zeros, other words.
      {"e1m6", std::nullopt, ""},
      {"e20m7", std::nullopt, ""},
      {"e19m237", std::nullopt, ""},
      {"e2m254", std::nullopt, ""},
      {"e05m2", std::nullopt, ""},
      {"e5m02", std::nullopt, ""},
      {"e5m", std::nullopt, ""},
      {"em2", std::nullopt, ""},
      {"e5x2", std::nullopt, ""},
      {"e-5m2", std::nullopt, ""},
      {"binary", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"x86", std::nullopt, ""},
      {"e5m2 ", std::nullopt, ""},
      {"float8_e5m3", std::nullopt, ""},
      {"float8_", std::nullopt, ""},
      {"float6_e4m3fn", std::nullopt, ""},
      {"e4m3fnz", std::nullopt, ""},
      {"binary80", std::nullopt, ""},
      {"binary512", std::nullopt, ""},
  };
  // Every name's lookup is checked. The printed name is checked only for names that are accepted,
  // since a refused one has no format to print.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNamed(c.name), c.format) << c.name;
    if (c.format) {
      EXPECT_EQ(FormatName(*c.format), c.prints_as) << c.name;
    }
  }
  // With no format given, a pattern's hex digit count picks a named format: 4, 8, 16, 20, 32 and
  // 64 digits are 16, 32, 64, 80, 128 and 256 bits.
  EXPECT_EQ(FormatOfHexDigits(4), kBinary16);
  EXPECT_EQ(FormatOfHexDigits(8), kBinary32);
  EXPECT_EQ(FormatOfHexDigits(16), kBinary64);
  EXPECT_EQ(FormatOfHexDigits(20), kX87);
  EXPECT_EQ(FormatOfHexDigits(32), kBinary128);
  EXPECT_EQ(FormatOfHexDigits(64), kBinary256);
  // No other count picks a format, not even 40 (the 160 bits of binary160) or 2 (one byte). Those
  // formats must be named.
  for (std::size_t digits : {0, 2, 5, 6, 10, 12, 24, 30, 34, 40, 48, 56, 65})
    EXPECT_EQ(FormatOfHexDigits(digits), std::nullopt) << digits;
}

// Every class of every named format, with its values. Expected values are from the Python reference.
struct ClassCase {
  // The format, and the pattern as hex digits without the 0x prefix.
  Format format;
  std::string_view pattern;
  // The expected texts of the named explanation fields. An empty ulp leaves that field unchecked.
  std::string_view kind, payload, shortest, next_down, next_up, ulp;
};

TEST(Formats, EveryClassOfEveryNamedFormat) {
  // Example: binary16 7BFF has exponent field 30 and an all-ones fraction, which is 65504, printed
  // shortest as 6.55e4. Its ulp is 2^(30 - 15 - 10) = 32, and one step up reaches infinity, 7C00.
  const ClassCase cases[] = {
      {kBinary16, "0000", "zero", "-", "0", "8001", "0001", "5.9604644775390625e-8"},
      {kBinary16, "8000", "zero", "-", "-0", "8001", "0001", "5.9604644775390625e-8"},
      {kBinary16, "0001", "subnormal", "-", "6e-8", "0000", "0002", "5.9604644775390625e-8"},
      {kBinary16, "03FF", "subnormal", "-", "6.1e-5", "03FE", "0400", "5.9604644775390625e-8"},
      {kBinary16, "0400", "normal", "-", "6.104e-5", "03FF", "0401", "5.9604644775390625e-8"},
      {kBinary16, "7BFF", "normal", "-", "6.55e4", "7BFE", "7C00", "3.2e1"},
      {kBinary16, "7C00", "infinity", "-", "inf", "7BFF", "-", "-"},
      {kBinary16, "FC00", "infinity", "-", "-inf", "-", "FBFF", "-"},
      {kBinary16, "7E00", "quiet_nan", "000", "nan", "-", "-", "-"},
      {kBinary16, "FE01", "quiet_nan", "001", "-nan", "-", "-", "-"},
      {kBinary16, "7D55", "signalling_nan", "155", "nan", "-", "-", "-"},
      {kBfloat16, "0001", "subnormal", "-", "9e-41", "0000", "0002",
       "9.18354961579912115600575419704879435795832466228193376178712270530013483949005603790283203125e-41"},
      {kBfloat16, "7F7F", "normal", "-", "3.39e38", "7F7E", "7F80", "1.329227995784915872903807060280344576e36"},
      {kBfloat16, "FF80", "infinity", "-", "-inf", "-", "FF7F", "-"},
      {kBfloat16, "7FC0", "quiet_nan", "00", "nan", "-", "-", "-"},
      {kBfloat16, "FF81", "signalling_nan", "01", "-nan", "-", "-", "-"},
      {kBinary32, "80000000", "zero", "-", "-0", "80000001", "00000001",
       "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-"
       "45"},
      {kBinary32, "00000001", "subnormal", "-", "1e-45", "00000000", "00000002",
       "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-"
       "45"},
      {kBinary32, "7F7FFFFF", "normal", "-", "3.4028235e38", "7F7FFFFE", "7F800000",
       "2.0282409603651670423947251286016e31"},
      {kBinary32, "7F800000", "infinity", "-", "inf", "7F7FFFFF", "-", "-"},
      {kBinary32, "7FC00000", "quiet_nan", "000000", "nan", "-", "-", "-"},
      {kBinary32, "7F800001", "signalling_nan", "000001", "nan", "-", "-", "-"},
      {kBinary64, "0000000000000001", "subnormal", "-", "5e-324", "0000000000000000", "0000000000000002",
       "4."
       "940656458412465441765687928682213723650598026143247644255856825006755072702087518652998363616359923797965646954"
       "457177309266567103559397963987747960107818781263007131903114045278458171678489821036887186360569987307230500063"
       "874091535649843873124733972731696151400317153853980741262385655911710266585566867681870395603106249319452715914"
       "924553293054565444011274801297099995419319894090804165633245247571478690147267801593552386115501348035264934720"
       "193790268107107491703332226844753335720832431936092382893458368060106011506169809753078342277318329247904982524"
       "730776375927247874656084778203734469699533647017972677717585125660551199131504891101451037862738167250955837389"
       "733598993664809941164205702637090279242767544565229087538682506419718265533447265625e-324"},
      {kBinary64, "7FEFFFFFFFFFFFFF", "normal", "-", "1.7976931348623157e308", "7FEFFFFFFFFFFFFE", "7FF0000000000000",
       "1."
       "995840309534719811656372713036838566067451260435457541502547242437211891868964065784957965492635701089342446844"
       "192495243972437988393593660739171798284831420320005672951085676517537721444362987182653356744543923993330810455"
       "1208703888888552684480441575071209068757560416423584952303440099278848e292"},
      {kBinary64, "FFF0000000000000", "infinity", "-", "-inf", "-", "FFEFFFFFFFFFFFFF", "-"},
      {kBinary64, "7FF8000000000000", "quiet_nan", "0000000000000", "nan", "-", "-", "-"},
      {kBinary64, "FFF0000000000001", "signalling_nan", "0000000000001", "-nan", "-", "-", "-"},
      {kX87, "00000000000000000000", "zero", "-", "0", "80000000000000000001", "00000000000000000001", ""},
      {kX87, "00000000000000000001", "subnormal", "-", "4e-4951", "00000000000000000000", "00000000000000000002", ""},
      {kX87, "00008000000000000000", "pseudo_subnormal", "-", "3.3621031431120935063e-4932", "00007FFFFFFFFFFFFFFF",
       "00018000000000000001", ""},
      {kX87, "7FFEFFFFFFFFFFFFFFFF", "normal", "-", "1.189731495357231765e4932", "7FFEFFFFFFFFFFFFFFFE",
       "7FFF8000000000000000", ""},
      {kX87, "7FFF8000000000000000", "infinity", "-", "inf", "7FFEFFFFFFFFFFFFFFFF", "-", "-"},
      {kX87, "FFFFC000000000000000", "quiet_nan", "0000000000000000", "-nan", "-", "-", "-"},
      {kX87, "7FFFC000000000000123", "quiet_nan", "0000000000000123", "nan", "-", "-", "-"},
      {kX87, "7FFF8000000000000001", "signalling_nan", "0000000000000001", "nan", "-", "-", "-"},
      // Unnormal, pseudo-infinity, pseudo-NaN: no value at all.
      {kX87, "3FFF4000000000000000", "invalid", "-", "-", "-", "-", "-"},
      {kX87, "7FFF0000000000000000", "invalid", "-", "-", "-", "-", "-"},
      {kX87, "FFFF4000000000000000", "invalid", "-", "-", "-", "-", "-"},
      {kBinary128, "00000000000000000000000000000001", "subnormal", "-", "6e-4966", "00000000000000000000000000000000",
       "00000000000000000000000000000002", ""},
      {kBinary128, "7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "normal", "-", "1.189731495357231765085759326628007e4932",
       "7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFE", "7FFF0000000000000000000000000000", ""},
      {kBinary128, "3FFF0000000000000000000000000000", "normal", "-", "1e0", "3FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
       "3FFF0000000000000000000000000001",
       "1.925929944387235853055977942584927318538101648215388195239938795566558837890625e-34"},
      {kBinary128, "7FFF8000000000000000000000000000", "quiet_nan", "0000000000000000000000000000", "nan", "-", "-",
       "-"},
      {kBinary128, "FFFF0000000000000000000000000001", "signalling_nan", "0000000000000000000000000001", "-nan", "-",
       "-", "-"},
  };
  // Each row is read as a pattern text, explained in ABCD order, and compared field by field with
  // the texts explain prints.
  for (const auto& c : cases) {
    // The 0x prefix makes Explain read the text as a pattern rather than a decimal.
    const std::string text = "0x" + std::string(c.pattern);
    const std::optional<Explanation> x = Explain(text, c.format, ByteOrder::kABCD);
    // Even x87's invalid encodings are explained, not refused; only their values print as "-".
    ASSERT_TRUE(x) << text;
    // Failure context: the format, the text and the whole explanation.
    const std::string where = FormatName(c.format) + " " + text + "\n" + Show(x);
    EXPECT_EQ(Value(x, "class"), c.kind) << where;
    EXPECT_EQ(Value(x, "payload"), c.payload) << where;
    EXPECT_EQ(Value(x, "shortest"), c.shortest) << where;
    EXPECT_EQ(Value(x, "next_down"), c.next_down) << where;
    EXPECT_EQ(Value(x, "next_up"), c.next_up) << where;
    if (!c.ulp.empty()) {
      EXPECT_EQ(Value(x, "ulp"), c.ulp) << where;
    }
    // An invalid encoding has no exact value either, on top of the "-" fields already checked.
    if (c.kind == "invalid") {
      EXPECT_EQ(Value(x, "exact"), "-") << where;
    }
  }
  // The unit in the last place of zero and of every subnormal is the smallest subnormal.
  for (const Format& f : {kBinary16, kBfloat16, kBinary32, kBinary64, kX87, kBinary128, Ieee(5, 2)}) {
    // Pattern 0 and pattern 7 both give the ulp of pattern 1, the smallest positive subnormal.
    // Both lie where the step between neighbours is that smallest size.
    EXPECT_EQ(UlpText(f, 0), ExactText(f, 1)) << FormatName(f);
    EXPECT_EQ(UlpText(f, 7), ExactText(f, 1)) << FormatName(f);
    // -0 is the sign bit alone: 1 shifted to the top bit. For binary16 that is 1 << 15, pattern
    // 8000.
    EXPECT_EQ(UlpText(f, Pattern{1} << (f.total_bits() - 1)), ExactText(f, 1)) << FormatName(f);  // -0
  }
}

// Decimal to pattern where rounding is decided: exact ties go to the even neighbour, at the top of
// the range (a tie with the next power of two is infinity) and at the bottom (a tie with zero is zero).
struct RoundCase {
  // The format, the decimal text, the expected pattern in hex, and how the result stands to the
  // text.
  Format format;
  std::string_view text;
  std::string_view pattern;
  Rounding rounding;
};

TEST(Formats, RoundsToNearestTiesToEven) {
  using enum Rounding;
  // Example: binary16's largest value is 65504 and its ulp there is 32. So 65520 is exactly
  // halfway to 65536, a tie that goes to infinity, while 65519.999 stays at 7BFF.
  const RoundCase cases[] = {
      // 1 + 2^-24 and 1 + 3 x 2^-24: ties between two singles, to the even one; a hair above goes up.
      {kBinary32, "1.000000059604644775390625", "3F800000", kRounded},
      {kBinary32, "1.000000178813934326171875", "3F800002", kRounded},
      {kBinary32, "1.0000000596046447753906250000000000000001", "3F800001", kRounded},
      {kBinary32, "-1.000000059604644775390625", "BF800000", kRounded},
      // Top: the largest single plus half a unit (2^128 - 2^103) is infinity; one less is not.
      {kBinary32, "340282356779733661637539395458142568448", "7F800000", kOverflow},
      {kBinary32, "340282356779733661637539395458142568447", "7F7FFFFF", kRounded},
      {kBinary32, "340282346638528859811704183484516925440", "7F7FFFFF", kExact},
      {kBinary16, "65520", "7C00", kOverflow},
      {kBinary16, "65519.999", "7BFF", kRounded},
      {kBinary16, "-65504", "FBFF", kExact},
      {Ieee(4, 3), "248", "78", kOverflow},
      {Ieee(4, 3), "247.9", "77", kRounded},
      {Ieee(5, 2), "61440", "7C", kOverflow},
      {Ieee(5, 2), "57344", "7B", kExact},
      // Bottom: 2^-150 is a tie with zero, to zero; 3 x 2^-150 a tie between 1 and 2 units, to 2.
      {kBinary32,
       "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
       "00000000", kUnderflow},
      {kBinary32,
       "7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156251e-"
       "46",
       "00000001", kUnderflow},
      {kBinary32,
       "2.101947696487225606385594374934874196920392912814773657635602425834686624028790902229957282543182373046875e-"
       "45",
       "00000002", kUnderflow},
      // Halfway between the largest subnormal and the smallest normal: to the normal, which is even.
      {kBinary32,
       "1."
       "175494280757364291757538063941785016518629055636454011757588093606177611704049818064141976970420104624066565567"
       "7691148597017419278039363891096823960728466920502841282479531392823159694671630859375e-38",
       "00800000", kRounded},
      {kBinary64,
       "2."
       "470328229206232720882843964341106861825299013071623822127928412503377536351043759326499181808179961898982823477"
       "228588654633283551779698981993873980053909390631503565951557022639229085839244910518443593180284993653615250031"
       "937045767824921936562366986365848075700158576926990370631192827955855133292783433840935197801553124659726357957"
       "462276646527282722005637400648549997709659947045402082816622623785739345073633900796776193057750674017632467360"
       "096895134053553745851666113422376667860416215968046191446729184030053005753084904876539171138659164623952491262"
       "365388187963623937328042389101867234849766823508986338858792562830275599565752445550725518931369083625477918694"
       "8667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324",
       "0000000000000000", kUnderflow},
      {kBinary64, "2.4703282292062328e-324", "0000000000000001", kUnderflow},
      {kBinary64, "5e-324", "0000000000000001", kUnderflow},
      {kBinary64, "9007199254740993", "4340000000000000", kRounded},
      {kBinary64, "9007199254740995", "4340000000000002", kRounded},
      {kBinary64, "0.1", "3FB999999999999A", kRounded},
      {kBinary64, "1.7976931348623158e308", "7FEFFFFFFFFFFFFF", kRounded},
      {kBinary64, "1.7976931348623159e308", "7FF0000000000000", kOverflow},
      // 1 + 2^-64 for x87 and 1 + 2^-113 for binary128: ties, to even; x87 keeps its integer bit.
      {kX87, "1.0000000000000000000542101086242752217003726400434970855712890625", "3FFF8000000000000000", kRounded},
      {kX87, "1.0000000000000000001626303258728256651011179201304912567138671875", "3FFF8000000000000002", kRounded},
      {kX87, "3.6e-4951", "00000000000000000001", kUnderflow},
      {kBinary128,
       "1."
       "000000000000000000000000000000000096296497219361792652798897129246365926905082410769409761996939778327941894531"
       "25",
       "3FFF0000000000000000000000000000", kRounded},
      {kBinary128,
       "1."
       "000000000000000000000000000000000096296497219361792652798897129246365926905082410769409761996939778327941894531"
       "251",
       "3FFF0000000000000000000000000001", kRounded},
      {kBfloat16, "1.00390625", "3F80", kRounded},
      {kBfloat16, "1.01171875", "3F82", kRounded},
      // Signs, zeros and specials.
      {kBinary64, "-0", "8000000000000000", kExact},
      {kBinary64, "-0.000e5", "8000000000000000", kExact},
      {kBinary16, "-inf", "FC00", kExact},
      {kBinary16, "NaN", "7E00", kExact},
      {kBinary16, "-nan", "FE00", kExact},
      {kX87, "nan", "7FFFC000000000000000", kExact},
      {kX87, "-Infinity", "FFFF8000000000000000", kExact},
      {kBinary128, "+inf", "7FFF0000000000000000000000000000", kExact},
      {Ieee(6, 1), "nan", "7F", kExact},
  };
  // Each row rounds under nearest-even with no saturation, the defaults of R.
  for (const auto& c : cases) {
    const Rounded r = R(c.format, D(c.text));
    EXPECT_EQ(Hex(c.format, r.pattern), c.pattern) << FormatName(c.format) << " " << c.text;
    // The roundings are compared as integers, so a mismatch prints the enumerator numbers.
    EXPECT_EQ(static_cast<int>(r.rounding), static_cast<int>(c.rounding)) << FormatName(c.format) << " " << c.text;
  }
}

// Neighbours at both signs of zero, the smallest subnormal, the top of the range and infinity.
TEST(Formats, NeighboursAtTheEnds) {
  const struct {
    // The format, the pattern, and both neighbours, with "-" where none exists. Both zeros of
    // binary16 step down to 8001 and up to 0001, so neither zero is ever a neighbour of the other.
    Format format;
    std::string_view pattern, next_down, next_up;
  } cases[] = {
      {kBinary16, "0000", "8001", "0001"},
      {kBinary16, "8000", "8001", "0001"},
      {kBinary16, "0001", "0000", "0002"},
      {kBinary16, "8001", "8002", "8000"},
      {kBinary16, "7BFF", "7BFE", "7C00"},
      {kBinary16, "FBFF", "FC00", "FBFE"},
      {kBinary16, "7C00", "7BFF", "-"},
      {kBinary16, "FC00", "-", "FBFF"},
      {kBinary16, "03FF", "03FE", "0400"},
      {kBinary16, "0400", "03FF", "0401"},
      {kBinary16, "7E00", "-", "-"},
      {kBinary16, "FD00", "-", "-"},
      {Ieee(5, 2), "00", "81", "01"},
      {Ieee(5, 2), "7B", "7A", "7C"},
      {Ieee(8, 15), "800000", "800001", "000001"},
      // x87: the integer bit appears when a subnormal steps into the normals; a pseudo-subnormal
      // steps from its value, which is the smallest normal's.
      {kX87, "00000000000000000000", "80000000000000000001", "00000000000000000001"},
      {kX87, "00007FFFFFFFFFFFFFFF", "00007FFFFFFFFFFFFFFE", "00018000000000000000"},
      {kX87, "00018000000000000000", "00007FFFFFFFFFFFFFFF", "00018000000000000001"},
      {kX87, "00008000000000000000", "00007FFFFFFFFFFFFFFF", "00018000000000000001"},
      {kX87, "0001FFFFFFFFFFFFFFFF", "0001FFFFFFFFFFFFFFFE", "00028000000000000000"},
      {kX87, "FFFF8000000000000000", "-", "FFFEFFFFFFFFFFFFFFFF"},
      {kX87, "3FFF0000000000000000", "-", "-"},
      {kBinary128, "80000000000000000000000000000001", "80000000000000000000000000000002",
       "80000000000000000000000000000000"},
      {kBinary128, "7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFE",
       "7FFF0000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    const Pattern p = P(c.pattern);
    // NextDown and NextUp give no pattern for NaNs, for an infinity stepping outward, and for
    // invalid x87 encodings such as 3FFF0000000000000000.
    EXPECT_EQ(Hex(c.format, NextDown(c.format, p)), c.next_down) << FormatName(c.format) << " " << c.pattern;
    EXPECT_EQ(Hex(c.format, NextUp(c.format, p)), c.next_up) << FormatName(c.format) << " " << c.pattern;
  }
}

TEST(Formats, ByteOrders) {
  const struct {
    // The pattern in ABCD order and as it is written in each of the other three orders, with "-"
    // where an order does not apply. For binary16 3C00, DCBA and BADC both give 003C, and CDAB,
    // with a single word to swap, leaves it as it is.
    Format format;
    std::string_view pattern, dcba, badc, cdab;
  } cases[] = {
      {kBinary32, "3DCCCCCD", "CDCCCC3D", "CC3DCDCC", "CCCD3DCC"},
      {kBinary16, "3C00", "003C", "003C", "3C00"},
      {kBinary64, "0123456789ABCDEF", "EFCDAB8967452301", "23016745AB89EFCD", "CDEF89AB45670123"},
      {kX87, "0123456789ABCDEF1234", "3412EFCDAB8967452301", "23016745AB89EFCD3412", "1234CDEF89AB45670123"},
      {kBinary128, "000102030405060708090A0B0C0D0E0F", "0F0E0D0C0B0A09080706050403020100",
       "010003020504070609080B0A0D0C0F0E", "0E0F0C0D0A0B08090607040502030001"},
      {Ieee(4, 3), "A5", "A5", "A5", "A5"},         // one byte is its own word
      {Ieee(8, 15), "123456", "563412", "-", "-"},  // three bytes: no 16-bit words
  };
  for (const auto& c : cases) {
    const Pattern p = P(c.pattern);
    const std::string_view expected[] = {c.pattern, c.dcba, c.badc, c.cdab};
    // kByteOrders lists ABCD, DCBA, BADC, CDAB, the same order as expected[], so index i pairs an
    // order with its text.
    for (std::size_t i = 0; i < kByteOrders.size(); ++i) {
      const ByteOrder order = kByteOrders[i];
      // A "-" row checks that IsDefined rejects the order; the three-byte e8m15 has no whole
      // 16-bit words to swap.
      if (expected[i] == "-") {
        EXPECT_FALSE(IsDefined(order, c.format)) << c.pattern;
        continue;
      }
      ASSERT_TRUE(IsDefined(order, c.format)) << c.pattern;
      EXPECT_EQ(Hex(c.format, Reorder(p, c.format, order)), expected[i]) << c.pattern << " order " << i;
      // A text written in an order reads back as the pattern.
      const PatternRead read = ParsePattern("0x" + std::string(expected[i]), c.format, order);
      ASSERT_TRUE(read) << expected[i];
      EXPECT_EQ(Hex(c.format, read->pattern), c.pattern) << expected[i] << " order " << i;
    }
  }
  // Order names ignore case, and ABDC is not one of the four arrangements.
  EXPECT_EQ(ByteOrderNamed("cdab"), ByteOrder::kCDAB);
  EXPECT_EQ(ByteOrderNamed("ABDC"), std::nullopt);
  EXPECT_EQ(ByteOrderNamed(""), std::nullopt);
}

// Why a text is refused: the reader's reason and where it stopped.
struct Why {
  // The pattern reader's error, the decimal reader's error, and the index where reading stopped.
  // For an accepted text they stay kNone, kNone and 0.
  PatternError pattern = PatternError::kNone;
  DecimalError decimal = DecimalError::kNone;
  std::size_t at = 0;
};
// A pattern refusal. The index defaults to 0, which the kDigitCount rows rely on.
Why NoPattern(PatternError error, std::size_t at = 0) { return {error, DecimalError::kNone, at}; }
// A decimal refusal always gives the index where the decimal reader stopped.
Why NoDecimal(DecimalError error, std::size_t at) { return {PatternError::kNone, error, at}; }

TEST(Formats, TextsReadAndRefused) {
  using enum PatternError;
  const struct {
    // A text with a leading blank or sign is not taken as a pattern but read as a decimal. In "
    // 0x3F800000" the 0 is a digit, and the x at index 2 is text after it.
    std::string text;
    std::optional<Format> format;
    std::string_view pattern;  // "" refused
    Why why;
  } cases[] = {
      {"0x3F800000", std::nullopt, "3F800000", {}},
      {"0X3f80_0000", std::nullopt, "3F800000", {}},
      {"0x_3F_80_00_00_", std::nullopt, "3F800000", {}},
      {"0x3C00", std::nullopt, "3C00", {}},  // four digits: binary16
      {"0x3C00", kBfloat16, "3C00", {}},
      {"0x3FF0000000000000", std::nullopt, "3FF0000000000000", {}},
      {"0x3FFF8000000000000000", std::nullopt, "3FFF8000000000000000", {}},
      {"0x3FFF0000000000000000000000000000", std::nullopt, "3FFF0000000000000000000000000000", {}},
      {"0x7C", Ieee(5, 2), "7C", {}},
      {"0x3F8000000", std::nullopt, "", NoPattern(kDigitCount)},  // nine digits
      {"0x3F80000", std::nullopt, "", NoPattern(kDigitCount)},
      {"0x12", std::nullopt, "", NoPattern(kDigitCount)},     // no named format of one byte
      {"0x3F800000", kBinary64, "", NoPattern(kDigitCount)},  // too few for the format given
      {"0x", std::nullopt, "", NoPattern(kDigitCount)},
      {"0x_", std::nullopt, "", NoPattern(kDigitCount)},
      {" 0x3F800000", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 2)},  // blanks belong to decimals only
      {"0x3F800000 ", std::nullopt, "", NoPattern(kNotAHexDigit, 10)},
      {"-0x3F800000", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 2)},
      {"0x3G800000", std::nullopt, "", NoPattern(kNotAHexDigit, 3)},
      {"3F800000", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 1)},  // not a decimal either
      {"0x" + std::string(40, '0'), std::nullopt, "", NoPattern(kDigitCount)},
      // Decimals, binary64 without a format.
      {"1", std::nullopt, "3FF0000000000000", {}},
      {" \t-1.5\t ", std::nullopt, "BFF8000000000000", {}},
      {"+.5", std::nullopt, "3FE0000000000000", {}},
      {".5e1", std::nullopt, "4014000000000000", {}},
      {"5E-1", std::nullopt, "3FE0000000000000", {}},
      {"1e+0", std::nullopt, "3FF0000000000000", {}},
      {"00001.000", std::nullopt, "3FF0000000000000", {}},
      {"INFINITY", std::nullopt, "7FF0000000000000", {}},
      {"-iNf", std::nullopt, "FFF0000000000000", {}},
      {"+NaN", std::nullopt, "7FF8000000000000", {}},
      {"1", kBinary16, "3C00", {}},
      {"5.", std::nullopt, "4014000000000000", {}},
      {"-7.", std::nullopt, "C01C000000000000", {}},
      {"5.e3", std::nullopt, "40B3880000000000", {}},
      {".", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 1)},
      {"", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 0)},
      {" ", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 1)},
      {"+", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 1)},
      {"-.e1", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 2)},
      {"1e", std::nullopt, "", NoDecimal(DecimalError::kNoExponentDigits, 2)},
      {"1e+", std::nullopt, "", NoDecimal(DecimalError::kNoExponentDigits, 3)},
      {"2.5E-x", std::nullopt, "", NoDecimal(DecimalError::kNoExponentDigits, 5)},
      {"1.5e5.5", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 5)},
      {"1_000", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 1)},
      {"1,5", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 1)},
      {"--1", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 1)},
      {"1d2", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 1)},
      {"infinit", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 0)},
      {"nan(1)", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 0)},
      {"\v1", std::nullopt, "", NoDecimal(DecimalError::kNoDigits, 0)},
      {"1\n", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 1)},
      {"  1 2 ", std::nullopt, "", NoDecimal(DecimalError::kTextAfter, 3)},
  };
  for (const auto& c : cases) {
    Explanation x;
    // Only the format is set. Without one, a pattern's digit count chooses the format, and a
    // decimal is read into binary64.
    const Refusal refusal = formats::Explain(c.text, ExplainOptions{c.format}, x);
    // An empty expected pattern means the text must be refused with exactly this pair of errors
    // and this index.
    if (c.pattern.empty()) {
      EXPECT_EQ(refusal.kind, Refusal::Kind::kNotANumberOrPattern) << "[" << c.text << "]";
      EXPECT_EQ(refusal.pattern, c.why.pattern) << "[" << c.text << "]";
      EXPECT_EQ(refusal.decimal, c.why.decimal) << "[" << c.text << "]";
      EXPECT_EQ(refusal.at, c.why.at) << "[" << c.text << "]";
    } else {
      ASSERT_FALSE(refusal.refused()) << "[" << c.text << "]";
      EXPECT_EQ(Value(x, "pattern"), c.pattern) << "[" << c.text << "]";
      // The input field keeps the text as given, blanks and tabs included.
      EXPECT_EQ(Value(x, "input"), c.text);
    }
  }
}

// Inputs far out of range or very long are settled exactly and at once.
TEST(Formats, AnySizeOfExponentOrDigits) {
  // A run of zeros that pushes a deciding digit 10,000 places past the rest of the text.
  const std::string ten_thousand_zeros(10000, '0');
  const struct {
    // An empty error leaves that field unchecked. An overflow has "-", and a text that rounds to
    // zero has 0 less the text, such as -1e-999999999. Exponents such as 10^29 are far past a
    // 64-bit integer, yet 0.0001e-99999999999999999999999999996 must still combine exactly to
    // 1e-100000000000000000000000000000.
    Format format;
    std::string text;
    std::string_view pattern, rounding, error;
  } cases[] = {
      {kBinary64, "1e999999999", "7FF0000000000000", "overflow", "-"},
      {kBinary64, "-1e999999999", "FFF0000000000000", "overflow", "-"},
      {kBinary64, "1e-999999999", "0000000000000000", "underflow", "-1e-999999999"},
      {kBinary128, "-2.5e-999999999", "80000000000000000000000000000000", "underflow", "2.5e-999999999"},
      {kBinary64, "1e-99999999999999999999999999999", "0000000000000000", "underflow",
       "-1e-99999999999999999999999999999"},
      {kBinary64, "1.5e99999999999999999999999999999", "7FF0000000000000", "overflow", "-"},
      {kBinary64, "0.0001e-99999999999999999999999999996", "0000000000000000", "underflow",
       "-1e-100000000000000000000000000000"},
      {kBinary64, "1000e-100000000000000000000000000002", "0000000000000000", "underflow",
       "-1e-99999999999999999999999999999"},
      {kBinary64, "0e999999999999999999999", "0000000000000000", "exact", "0"},
      {kBinary64, "1" + ten_thousand_zeros + "e-10000", "3FF0000000000000", "exact", "0"},
      {kBinary64, "0." + ten_thousand_zeros + "1e10001", "3FF0000000000000", "exact", "0"},
      // A tie broken by a digit 10,000 places later.
      {kBinary64, "1.00000000000000011102230246251565404236316680908203125", "3FF0000000000000", "rounded",
       "-1.1102230246251565404236316680908203125e-16"},
      {kBinary64, "1.00000000000000011102230246251565404236316680908203125" + ten_thousand_zeros + "1",
       "3FF0000000000001", "rounded", ""},
      {kBinary128,
       "1."
       "000000000000000000000000000000000096296497219361792652798897129246365926905082410769409761996939778327941894531"
       "25" +
           ten_thousand_zeros + "1",
       "3FFF0000000000000000000000000001", "rounded", ""},
  };
  for (const auto& c : cases) {
    const std::optional<Explanation> x = Explain(c.text, c.format, ByteOrder::kABCD);
    // Texts of 10,000 digits are cut to 60 characters in the failure message.
    const std::string where = FormatName(c.format) + " " + c.text.substr(0, 60);
    EXPECT_EQ(Value(x, "pattern"), c.pattern) << where;
    EXPECT_EQ(Value(x, "rounding"), c.rounding) << where;
    if (!c.error.empty()) {
      EXPECT_EQ(Value(x, "error"), c.error) << where;
    }
  }
  // A result that is not zero for a decimal far below it (rounded away from zero): the error's exact
  // text runs down to the decimal's last digit, and has none past kErrorReach places below the result.
  const struct {
    // Each row holds the decimal text, the expected binary64 pattern, and how many significant
    // digits the error text should have.
    std::string text;
    std::string_view pattern;
    std::int64_t error_digits;  // 0: none ('-')
  } far_below[] = {
      {"1e-2000", "0000000000000001", 2000 - 323},
      {"1e-" + std::to_string(1074 + kErrorReach), "0000000000000001", 1074 + kErrorReach - 323},
      {"1e-" + std::to_string(1075 + kErrorReach), "0000000000000001", 0},
      {"1e-999999999", "0000000000000001", 0},
      {"1e-99999999999999999999999999999", "0000000000000001", 0},
  };
  for (const auto& c : far_below) {
    // Rounding up, so a positive text far below the smallest subnormal still gives pattern 1,
    // which is 2^-1074 (about 4.94e-324), rather than zero.
    const std::optional<Explanation> x = Explain(c.text, kBinary64, ByteOrder::kABCD, RoundingMode::kUp);
    EXPECT_EQ(Value(x, "pattern"), c.pattern) << c.text;
    const std::string error = Value(x, "error");
    // A count of zero means the error is past the reach and prints as "-".
    if (c.error_digits == 0) {
      EXPECT_EQ(error, "-") << c.text;
    } else {
      // 4.94...e-324 less 1e-N: every digit from 10^-324 down to 10^-N, the last a 9.
      EXPECT_EQ(error.substr(0, 6), "4.9406") << c.text;
      // The length is error_digits significant digits plus the point and "e-324". For 1e-2000 the
      // digits run from 10^-324 to 10^-2000, which is 2000 - 323 = 1677 of them.
      EXPECT_EQ(error.size(), static_cast<std::size_t>(c.error_digits) + std::string_view(".e-324").size()) << c.text;
      EXPECT_EQ(error.substr(error.size() - 6), "9e-324") << c.text;
    }
  }
  // The error of a long text keeps every digit: 1 + 2^-52 less the text.
  const std::string text = "1.00000000000000011102230246251565404236316680908203125" + ten_thousand_zeros + "1";
  const std::string error = Value(Explain(text, kBinary64, ByteOrder::kABCD), "error");
  // 2^-53 ends in ...203125. Taking 10^-10054 away turns that final 5 into 4, and every later
  // place, the 10,000 zeros and the final 1, into 9.
  EXPECT_EQ(error, "1.1102230246251565404236316680908203124" + std::string(10000, '9') + "9e-16");
}

// The shortest text: fewest digits, then the nearest, then an even last digit; one digit at 10^(j-1)
// stands against one digit at 10^j when both read back (values from the Python reference).
TEST(Formats, ShortestDigits) {
  const struct {
    Format format;
    // Example: Ieee(5, 2) pattern 2E is 9.375e-2. Both 9e-2 and 1e-1 read back to it, but they are
    // 0.00375 and 0.00625 away from it, so 9e-2 is chosen.
    std::string_view pattern, exact, shortest;
  } cases[] = {
      {Ieee(5, 2), "2E", "9.375e-2", "9e-2"},  // 1e-1 reads back too, but 9e-2 is nearer
      {Ieee(5, 2), "56", "9.6e1", "1e2"},      // 9e1 reads back too, but 1e2 is nearer
      {Ieee(5, 2), "14", "9.765625e-4", "1e-3"},
      {Ieee(6, 1), "16", "9.5367431640625e-7", "1e-6"},
      {Ieee(6, 1), "23", "9.1552734375e-5", "9e-5"},
      {kBinary16, "2E66", "9.99755859375e-2", "1e-1"},
      // The ends of the interval read back only to an even significand: 8.38e3 is halfway between
      // 8376 (odd) and 8384 (even); 3e1 halfway between 28 (odd) and 32 (even).
      {kBinary16, "7017", "8.376e3", "8.376e3"},
      {kBinary16, "7018", "8.384e3", "8.38e3"},
      {Ieee(5, 2), "4F", "2.8e1", "2.8e1"},
      {Ieee(5, 2), "50", "3.2e1", "3e1"},
      {kBinary64, "3FB999999999999A", "1.000000000000000055511151231257827021181583404541015625e-1", "1e-1"},
      {kBinary64, "4415AF1D78B58C40", "1e20", "1e20"},
      {kBinary64, "44B52D02C7E14AF6", "9.9999999999999991611392e22", "1e23"},
      {kBinary64, "44B52D02C7E14AF5", "9.9999999999999974834176e22", "9.999999999999997e22"},
      {kBinary32, "4B000001", "8.388609e6", "8.388609e6"},
      {kBinary32, "C39D1463", "-3.14159271240234375e2", "-3.1415927e2"},
  };
  for (const auto& c : cases) {
    // The exact value is checked first, so a mistyped pattern shows up before the shortest text is
    // compared.
    EXPECT_EQ(ExactText(c.format, P(c.pattern)), c.exact) << c.pattern;
    EXPECT_EQ(ShortestText(c.format, P(c.pattern)), c.shortest) << c.pattern;
  }
}

TEST(Formats, ErrorIsResultLessText) {
  const struct {
    Format format;
    // The error is signed: positive when the result lies above the text. binary16 reads 1.0001 as
    // 1, so its error is -1e-4. 4e-8 rounds up to 5.9604644775390625e-8, giving
    // 1.9604644775390625e-8.
    std::string_view text, error;
  } cases[] = {
      {kBinary32, "0.1", "1.490116119384765625e-9"},
      {kBinary32, "-0.1", "-1.490116119384765625e-9"},
      {kBinary64, "0.1", "5.5511151231257827021181583404541015625e-18"},
      {kBinary16, "1.0001", "-1e-4"},
      {kBinary16, "1e-8", "-1e-8"},  // to zero: minus the text
      {kBinary16, "-1e-8", "1e-8"},
      {kBinary16, "4e-8", "1.9604644775390625e-8"},  // up to the smallest subnormal
      {kBinary16, "1.5", "0"},
      {kBinary16, "-0", "0"},
  };
  for (const auto& c : cases) {
    // Each text is explained with no options beyond the format, so every row rounds nearest-even.
    EXPECT_EQ(Value(Explain(c.text, c.format, ByteOrder::kABCD), "error"), c.error) << c.text;
  }
}

// The formats without infinity, each by the rules of its row: bias, where its NaN is, whether it has
// -0, its largest value; neighbours stay within the format's own values.
TEST(Formats, FormatsWithoutInfinityByTheirRules) {
  const struct {
    Format format;
    // Example: e4m3fn 7E has exponent field 15 and fraction 6/8, so it is (1 + 0.75) × 2^(15 - 7)
    // = 448. For e8m0fnu, 7F is 2^0 = 1 and FE is 2^127.
    std::string pattern, kind, exact, next_down, next_up;
  } cases[] = {
      // e4m3fn: bias 7, NaN at 7F and FF, -0, largest 448; the all-ones exponent is a binade.
      {kE4M3Fn, "7E", "normal", "4.48e2", "7D", "-"},
      {kE4M3Fn, "78", "normal", "2.56e2", "77", "79"},
      {kE4M3Fn, "7F", "nan", "nan", "-", "-"},
      {kE4M3Fn, "FF", "nan", "-nan", "-", "-"},
      {kE4M3Fn, "FE", "normal", "-4.48e2", "-", "FD"},
      {kE4M3Fn, "80", "zero", "-0", "81", "01"},
      {kE4M3Fn, "01", "subnormal", "1.953125e-3", "00", "02"},
      // fnuz: the sign bit alone is the one NaN, no -0: -smallest steps up to +0.
      {kE4M3Fnuz, "80", "nan", "nan", "-", "-"},
      {kE4M3Fnuz, "00", "zero", "0", "81", "01"},
      {kE4M3Fnuz, "81", "subnormal", "-9.765625e-4", "82", "00"},
      {kE4M3Fnuz, "7F", "normal", "2.4e2", "7E", "-"},
      {kE4M3Fnuz, "FF", "normal", "-2.4e2", "-", "FE"},
      {kE5M2Fnuz, "7F", "normal", "5.7344e4", "7E", "-"},
      {kE5M2Fnuz, "01", "subnormal", "7.62939453125e-6", "00", "02"},
      {kE4M3B11Fnuz, "7F", "normal", "3e1", "7E", "-"},
      {kE4M3B11Fnuz, "01", "subnormal", "1.220703125e-4", "00", "02"},
      // e8m0fnu: 2^(E-127), no zero, no sign, FF its NaN.
      {kE8M0Fnu, "00", "normal",
       "5.8774717541114375398436826861112283890933277838604376075437585313920862972736358642578125e-39", "-", "01"},
      {kE8M0Fnu, "7F", "normal", "1e0", "7E", "80"},
      {kE8M0Fnu, "FE", "normal", "1.70141183460469231731687303715884105728e38", "FD", "-"},
      {kE8M0Fnu, "FF", "nan", "nan", "-", "-"},
      // No NaN at all: every pattern is a number.
      {kE3M2Fn, "1F", "normal", "2.8e1", "1E", "-"},
      {kE3M2Fn, "3F", "normal", "-2.8e1", "-", "3E"},
      {kE3M2Fn, "20", "zero", "-0", "21", "01"},
      {kE2M3Fn, "1F", "normal", "7.5e0", "1E", "-"},
      {kE2M3Fn, "01", "subnormal", "1.25e-1", "00", "02"},
      {kE2M1Fn, "7", "normal", "6e0", "6", "-"},
      {kE2M1Fn, "1", "subnormal", "5e-1", "0", "2"},
      {kE2M1Fn, "F", "normal", "-6e0", "-", "E"},
      // IEEE-style all the same, of any width.
      {kTf32, "1FC00", "normal", "1e0", "1FBFF", "1FC01"},
      {kTf32, "3FC00", "infinity", "inf", "3FBFF", "-"},
      {Ieee(2, 0), "7", "infinity", "-inf", "-", "6"},
      {kBinary256, "3FFFF" + std::string(59, '0'), "normal", "1e0", "3FFFE" + std::string(59, 'F'),
       "3FFFF" + std::string(58, '0') + "1"},
  };
  // Each row is read as a pattern and checked for its class, exact value and both neighbours.
  for (const auto& c : cases) {
    const std::string text = "0x" + std::string(c.pattern);
    const std::optional<Explanation> x = Explain(text, c.format, ByteOrder::kABCD);
    const std::string where = FormatName(c.format) + " " + text + "\n" + Show(x);
    EXPECT_EQ(Value(x, "class"), c.kind) << where;
    EXPECT_EQ(Value(x, "exact"), c.exact) << where;
    EXPECT_EQ(Value(x, "next_down"), c.next_down) << where;
    EXPECT_EQ(Value(x, "next_up"), c.next_up) << where;
    // Not one of these formats gives a payload, not even for its NaN rows.
    EXPECT_EQ(Value(x, "payload"), "-") << where;
  }
  // No sign and no fraction: '-' for both fields.
  const std::optional<Explanation> e8m0 = Explain("0x7F", kE8M0Fnu, ByteOrder::kABCD);
  EXPECT_EQ(Value(e8m0, "sign"), "-");
  EXPECT_EQ(Value(e8m0, "fraction_field"), "-");
  // The next value up from 1, pattern 80, is 2, so the unit in the last place of 1 is 1.
  EXPECT_EQ(Value(e8m0, "ulp"), "1e0");
  // Not whole bytes: no byte orders; the pattern in as many hex digits as its bits need.
  const std::optional<Explanation> tf32 = Explain("0x1EE66", kTf32, ByteOrder::kABCD);
  EXPECT_EQ(Value(tf32, "pattern"), "1EE66");
  EXPECT_EQ(Value(tf32, "bytes_ABCD"), "-");
  EXPECT_EQ(Value(tf32, "bytes_CDAB"), "-");
  EXPECT_FALSE(IsDefined(ByteOrder::kDCBA, kTf32));
  EXPECT_TRUE(IsDefined(ByteOrder::kABCD, kTf32));
}

// Decimal to pattern in every mode, and what each format gives past its range.
TEST(Formats, RoundingModesAndTheEndsOfTheRange) {
  using enum Rounding;
  using M = RoundingMode;
  // 1 + 2^-24, exactly halfway between 1 and the next binary32 value.
  const std::string tie_32 = "1.000000059604644775390625";
  const struct {
    // Each row holds the format, text, mode and saturation, then the expected pattern and outcome.
    // Example: e2m1fn 5 lies halfway between 4 (pattern 6) and 6 (pattern 7). Nearest-even picks
    // 6, whose fraction bit is 0, while nearest-away and up pick 7. Likewise e8m0fnu 3 lies
    // between 2 (80) and 4 (81), and the tie goes to 81.
    Format format;
    std::string text;
    M mode;
    bool saturate;
    std::string pattern;
    Rounding rounding;
  } cases[] = {
      // IEEE's five on binary32, both signs, at a tie and at both ends.
      {kBinary32, "0.1", M::kTowardZero, false, "3DCCCCCC", kRounded},
      {kBinary32, "0.1", M::kUp, false, "3DCCCCCD", kRounded},
      {kBinary32, "0.1", M::kDown, false, "3DCCCCCC", kRounded},
      {kBinary32, "-0.1", M::kUp, false, "BDCCCCCC", kRounded},
      {kBinary32, "-0.1", M::kDown, false, "BDCCCCCD", kRounded},
      {kBinary32, tie_32, M::kNearestEven, false, "3F800000", kRounded},
      {kBinary32, tie_32, M::kNearestAway, false, "3F800001", kRounded},
      {kBinary32, "-" + tie_32, M::kNearestAway, false, "BF800001", kRounded},
      {kBinary32, "1e39", M::kTowardZero, false, "7F7FFFFF", kOverflow},
      {kBinary32, "1e39", M::kUp, false, "7F800000", kOverflow},
      {kBinary32, "-1e39", M::kUp, false, "FF7FFFFF", kOverflow},
      {kBinary32, "-1e39", M::kDown, false, "FF800000", kOverflow},
      {kBinary32, "1e39", M::kNearestAway, false, "7F800000", kOverflow},
      // The largest value and a half unit in the last place: a tie, which both nearest modes round up.
      {kBinary32, "-340282356779733661637539395458142568448", M::kNearestAway, false, "FF800000", kOverflow},
      {kBinary32, "340282356779733661637539395458142568447", M::kNearestAway, false, "7F7FFFFF", kRounded},
      // Saturation in every mode, an infinite input too.
      {kBinary32, "1e39", M::kNearestEven, true, "7F7FFFFF", kOverflow},
      {kBinary32, "1e39", M::kUp, true, "7F7FFFFF", kOverflow},
      {kBinary32, "-1e39", M::kDown, true, "FF7FFFFF", kOverflow},
      {kBinary32, "inf", M::kUp, true, "7F7FFFFF", kOverflow},
      {kBinary32, "-inf", M::kNearestEven, true, "FF7FFFFF", kOverflow},
      {kBinary32, "inf", M::kTowardZero, false, "7F800000", kExact},
      {kBinary32, "1e-46", M::kUp, false, "00000001", kUnderflow},
      {kBinary32, "-1e-46", M::kUp, false, "80000000", kUnderflow},
      {kBinary32, "-1e-46", M::kDown, false, "80000001", kUnderflow},
      {kBinary32, "1e-99999", M::kTowardZero, false, "00000000", kUnderflow},
      // An exact value is exact in every mode, however many digits it is written with.
      {kBinary32, "4.8307347773096816212490267616885830648243427276611328125e-22", M::kTowardZero, false, "1C120000",
       kExact},
      {kBinary32, "4.8307347773096816212490267616885830648243427276611328125e-22", M::kDown, false, "1C120000", kExact},
      // e4m3fn: where IEEE gives infinity, the NaN; a directed mode toward the largest gives it.
      {kE4M3Fn, "500", M::kNearestEven, false, "7F", kOverflow},
      {kE4M3Fn, "500", M::kTowardZero, false, "7E", kOverflow},
      {kE4M3Fn, "500", M::kUp, false, "7F", kOverflow},
      {kE4M3Fn, "500", M::kDown, false, "7E", kOverflow},
      {kE4M3Fn, "-500", M::kUp, false, "FE", kOverflow},
      {kE4M3Fn, "-500", M::kDown, false, "FF", kOverflow},
      {kE4M3Fn, "500", M::kNearestEven, true, "7E", kOverflow},
      {kE4M3Fn, "464", M::kNearestEven, false, "7E", kRounded},   // a tie with 480, to 448's even significand
      {kE4M3Fn, "464", M::kNearestAway, false, "7F", kOverflow},  // the same tie, away to 480: past the range
      {kE4M3Fn, "464", M::kNearestAway, true, "7E", kOverflow},
      {kE4M3Fn, "500", M::kUp, true, "7E", kOverflow},
      {kE4M3Fn, "464.001", M::kNearestEven, false, "7F", kOverflow},
      {kE4M3Fn, "inf", M::kNearestEven, false, "7F", kOverflow},
      {kE4M3Fn, "-inf", M::kTowardZero, true, "FE", kOverflow},
      {kE4M3Fn, "-nan", M::kNearestEven, false, "FF", kExact},
      {kE4M3Fn, "-nan", M::kNearestEven, true, "FF", kExact},
      // fnuz: no -0; the one NaN whatever the sign.
      {kE4M3Fnuz, "-0", M::kNearestEven, false, "00", kExact},
      {kE4M3Fnuz, "-1e-9", M::kNearestEven, false, "00", kUnderflow},
      {kE4M3Fnuz, "-1e-9", M::kDown, false, "81", kUnderflow},
      {kE4M3Fnuz, "-0.0004", M::kTowardZero, false, "00", kUnderflow},
      {kE4M3Fnuz, "-nan", M::kNearestEven, false, "80", kExact},
      {kE4M3Fnuz, "inf", M::kNearestEven, false, "80", kOverflow},
      {kE4M3Fnuz, "248", M::kNearestEven, false, "80", kOverflow},
      {kE4M3Fnuz, "247", M::kNearestEven, false, "7F", kRounded},
      {kE5M2Fnuz, "-1e6", M::kNearestEven, true, "FF", kOverflow},
      // Neither infinity nor NaN: the largest finite value of the sign.
      {kE2M1Fn, "100", M::kNearestEven, false, "7", kOverflow},
      {kE2M1Fn, "-100", M::kNearestAway, false, "F", kOverflow},
      {kE2M1Fn, "inf", M::kNearestEven, false, "7", kOverflow},
      {kE2M1Fn, "-inf", M::kUp, false, "F", kOverflow},
      {kE2M1Fn, "5", M::kNearestEven, false, "6", kRounded},
      {kE2M1Fn, "5", M::kNearestAway, false, "7", kRounded},
      {kE2M1Fn, "5", M::kUp, false, "7", kRounded},
      {kE2M1Fn, "-0", M::kNearestEven, false, "8", kExact},
      {kE3M2Fn, "30", M::kNearestEven, false, "1F", kOverflow},
      {kE3M2Fn, "29.99", M::kNearestEven, false, "1F", kRounded},
      // e8m0fnu: powers of two, ties to the larger; nothing below 2^-127; 0, negatives and nan invalid.
      {kE8M0Fnu, "3", M::kNearestEven, false, "81", kRounded},
      {kE8M0Fnu, "3", M::kTowardZero, false, "80", kRounded},
      {kE8M0Fnu, "0.75", M::kNearestEven, false, "7F", kRounded},
      {kE8M0Fnu, "1", M::kDown, false, "7F", kExact},
      {kE8M0Fnu, "1e-50", M::kNearestEven, false, "00", kUnderflow},
      {kE8M0Fnu, "4e-39", M::kUp, false, "00", kUnderflow},
      {kE8M0Fnu, "1e39", M::kNearestEven, false, "FF", kOverflow},
      {kE8M0Fnu, "1e39", M::kTowardZero, false, "FE", kOverflow},
      {kE8M0Fnu, "inf", M::kNearestEven, true, "FE", kOverflow},
      {kE8M0Fnu, "0", M::kNearestEven, false, "FF", kInvalid},
      {kE8M0Fnu, "-4", M::kNearestEven, true, "FF", kInvalid},
      {kE8M0Fnu, "nan", M::kNearestEven, false, "FF", kInvalid},
      {kE8M0Fnu, "-inf", M::kNearestEven, false, "FF", kInvalid},
      // Wide formats round like any other.
      {kBinary256, "1", M::kNearestEven, false, "3FFFF" + std::string(59, '0'), kExact},
      {kBinary256, "-inf", M::kNearestEven, false, "FFFFF" + std::string(59, '0'), kExact},
  };
  for (const auto& c : cases) {
    // Failure context: format, text, mode name, and whether saturation was asked for.
    const std::string where = FormatName(c.format) + " " + c.text + " " + std::string(RoundingModeName(c.mode)) +
                              (c.saturate ? " saturating" : "");
    const Rounded r = R(c.format, D(c.text), c.mode, c.saturate);
    EXPECT_EQ(Hex(c.format, r.pattern), c.pattern) << where;
    // The outcomes are compared by name, so a mismatch prints words.
    EXPECT_EQ(RoundingName(r.rounding), RoundingName(c.rounding)) << where;
  }
  // nan into a format without NaN has no pattern at all.
  for (const Format& f : {kE2M1Fn, kE2M3Fn, kE3M2Fn, Ieee(4, 0)}) {
    // Round gives no value, and Explain refuses with kNotRepresentable, even for a signed,
    // mixed-case NaN text.
    EXPECT_FALSE(Round(f, D("nan"))) << FormatName(f);
    Explanation x;
    const Refusal refusal = formats::Explain("-NaN", ExplainOptions{f}, x);
    EXPECT_EQ(refusal.kind, Refusal::Kind::kNotRepresentable) << FormatName(f);
    EXPECT_EQ(RefusalReason(refusal), FormatName(f) + " has no NaN");
  }
  // Names of the modes, long and short, in any case.
  EXPECT_EQ(RoundingModeNamed("RTZ"), RoundingMode::kTowardZero);
  EXPECT_EQ(RoundingModeNamed("nearest-away"), RoundingMode::kNearestAway);
  EXPECT_EQ(RoundingModeNamed("rtp"), RoundingMode::kUp);
  EXPECT_EQ(RoundingModeNamed("rtn"), RoundingMode::kDown);
  EXPECT_EQ(RoundingModeNamed("nearest"), std::nullopt);
  // The error of a negative that rounds to +0 without -0, and none for an overflow or an invalid value.
  EXPECT_EQ(Value(Explain("-1e-9", kE4M3Fnuz, ByteOrder::kABCD), "error"), "1e-9");
  // Toward zero, 500 overflows to 7E, and an overflow has no error value.
  EXPECT_EQ(Value(Explain("500", kE4M3Fn, ByteOrder::kABCD, RoundingMode::kTowardZero), "error"), "-");
  // 0 is kInvalid in e8m0fnu, so it has no error either.
  EXPECT_EQ(Value(Explain("0", kE8M0Fnu, ByteOrder::kABCD), "error"), "-");
  // 3 is a tie between 2 and 4 that goes to 4, pattern 81, so the error is 4 - 3 = 1.
  EXPECT_EQ(Value(Explain("3", kE8M0Fnu, ByteOrder::kABCD), "error"), "1e0");
  // Shortest reads back under nearest-even whatever the mode: the digits of 0.1 toward zero's own value.
  EXPECT_EQ(Value(Explain("0.1", kBinary32, ByteOrder::kABCD, RoundingMode::kTowardZero), "shortest"), "9.9999994e-2");
}

// Pattern texts of any width: one hex digit per four bits, the bits above the width zero.
TEST(Formats, PatternsOfAnyWidth) {
  const struct {
    // Each row holds the text, the format or none, and the expected pattern, or "" with the error
    // it must be refused for. Ieee(3, 1) is 5 bits, and 0x2F = 101111 sets bit 5. Ieee(2, 0) is 3
    // bits, so 0x8 sets bit 3, while Ieee(3, 0)'s 4 bits take 0xF.
    std::string text;
    std::optional<Format> format;
    std::string pattern;  // "" refused, for the reason given
    PatternError error = PatternError::kNone;
  } cases[] = {
      {"0x6", kE2M1Fn, "6"},
      {"0xF", kE2M1Fn, "F"},
      {"0x06", kE2M1Fn, "", PatternError::kDigitCount},
      {"0x2F", kE3M2Fn, "2F"},
      {"0x3F", kE3M2Fn, "3F"},
      {"0x4F", kE3M2Fn, "", PatternError::kBitsAboveWidth},
      {"0x1EE66", kTf32, "1EE66"},
      {"0x7FFFF", kTf32, "7FFFF"},
      {"0x8EE66", kTf32, "", PatternError::kBitsAboveWidth},
      {"0x1EE6", kTf32, "", PatternError::kDigitCount},
      {"0x0", Ieee(2, 0), "0"},
      {"0x8", Ieee(2, 0), "", PatternError::kBitsAboveWidth},
      {"0x2F", Ieee(3, 1), "", PatternError::kBitsAboveWidth},
      {"0xF", Ieee(3, 0), "F"},
      {"0x" + std::string(64, 'F'), std::nullopt, std::string(64, 'F')},  // 64 digits: binary256
      {"0x" + std::string(64, 'F'), kBinary256, std::string(64, 'F')},
      {"0x" + std::string(65, '0'), std::nullopt, "", PatternError::kDigitCount},
      {"0x" + std::string(40, '0'), std::nullopt, "", PatternError::kDigitCount},  // no format has 40 digits
      {"0x" + std::string(40, '0'), Ieee(16, 143), std::string(40, '0')},          // binary160
  };
  for (const auto& c : cases) {
    const PatternRead read = ParsePattern(c.text, c.format, ByteOrder::kABCD);
    // The error is checked on every row; an accepted text must report kNone.
    EXPECT_EQ(read.error, c.error) << c.text;
    if (c.pattern.empty()) {
      EXPECT_FALSE(read) << c.text;
    } else {
      ASSERT_TRUE(read) << c.text;
      // read->format is the format given, or the one picked by digit count, and it sets how many
      // digits HexText prints.
      EXPECT_EQ(HexText(read->pattern, read->format), c.pattern) << c.text;
    }
  }
  // The smallest binary256 subnormal, exactly: 2^-262378, every one of its digits.
  const std::string exact = ExactText(kBinary256, 1).value();
  // Only the start and the exponent are compared, and a failure prints 20 characters rather than
  // the whole text.
  EXPECT_TRUE(exact.starts_with("2.248007086477036572")) << exact.substr(0, 20);
  EXPECT_TRUE(exact.ends_with("e-78984")) << exact.substr(exact.size() - 20);
  // A single digit reads back to this value, so the shortest text is one digit long.
  EXPECT_EQ(ShortestText(kBinary256, 1), "2e-78984");
}

}  // namespace
}  // namespace quorvel::formats
