// The Inspector's rules without its window: why a text is refused, the exponent in words, the bits'
// fields, where each option applies, and what a format change does to the text; the decimal formats'
// rows, bits and neighbours.
#include "inspector/inspection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel::inspector {
namespace {

Options In(const char* format, ByteOrder order = ByteOrder::kABCD) {
  Options options;
  options.order = order;
  const std::optional<Options> named = WithFormat(options, format);
  EXPECT_TRUE(named) << format;
  return named.value_or(options);
}

TEST(Inspection, RefusalSaysWhy) {
  const struct {
    const char* format;
    const char* text;
    const char* why;
  } cases[] = {
      {"binary32", "0x3F80", "a binary32 pattern has 8 hex digits, not 4"},
      {"binary32", "0x3F8000000", "a binary32 pattern has 8 hex digits, not 9"},
      {"e2m1fn", "0x", "a e2m1fn pattern has 1 hex digit, not 0"},
      {"binary32", "0x3G800000", "'G' is not a hex digit"},
      {"binary32", "0x3F800000 ", "a pattern takes no blanks around it"},
      // Whole hex digits hold more bits than a 4-, 6- or 19-bit format has.
      {"e3m2fn", "0x4F", "the bits above the 6 of e3m2fn must be 0"},
      {"tf32", "0x8EE66", "the bits above the 19 of tf32 must be 0"},
      {"binary32", " 0x3F800000", "a pattern takes no blanks around it"},
      {"e2m1fn", "nan", "e2m1fn has no NaN"},
      {"binary32", "1.2.3", "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHHHHHH"},
      {"e2m1fn", "1e+", "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xH"},
  };
  for (const auto& c : cases) {
    const Inspection inspection = Inspect(c.text, In(c.format));
    EXPECT_TRUE(inspection.refused) << c.text;
    EXPECT_EQ(inspection.why, c.why) << c.format << " " << c.text;
  }
}

TEST(Inspection, ReadsTextsAndOptionsAsExplainDoes) {
  Options down = In("e4m3fn");
  down.rounding = RoundingMode::kTowardZero;
  Options saturating = In("binary16");
  saturating.saturate = true;
  const struct {
    const char* text;
    Options options;
    const char* pattern;
    const char* rounding;
  } cases[] = {
      {"0.1", In("binary32"), "3DCCCCCD", "rounded"},
      {"0x0000803F", In("binary32", ByteOrder::kDCBA), "3F800000", "-"},
      {"500", down, "7E", "overflow"},
      {"1e6", saturating, "7BFF", "overflow"},
      {"  -0 ", In("e4m3fnuz"), "00", "exact"},
  };
  for (const auto& c : cases) {
    const Inspection inspection = Inspect(c.text, c.options);
    ASSERT_FALSE(inspection.refused) << c.text << ": " << inspection.why;
    EXPECT_EQ(ShownText(inspection, *formats::FieldNamed("pattern")), c.pattern) << c.text;
    EXPECT_EQ(ShownText(inspection, *formats::FieldNamed("rounding")), c.rounding) << c.text;
  }
  EXPECT_EQ(Inspect("", In("binary32")).kind, TextKind::kEmpty);
  EXPECT_FALSE(Inspect(" \t", In("binary32")).refused);
}

// The window's rows are explain's values in its order, the neighbours as buttons; their texts are
// explain's but the exponent field's, and none without a value.
TEST(Inspection, RowsOfExplainsTable) {
  std::vector<std::string_view> steps;
  for (const ExplanationField& field : formats::kExplanationFields) {
    if (ShownAs(field) != Shown::kText) steps.push_back(field.name);
  }
  EXPECT_EQ(steps, (std::vector<std::string_view>{"next_down", "next_up"}));
  const Inspection tenth = Inspect("0.1", In("binary32"));
  EXPECT_EQ(ShownText(tenth, *formats::FieldNamed("exponent_field")), "123, unbiased -4");
  EXPECT_EQ(ShownText(tenth, *formats::FieldNamed("exact")), "1.00000001490116119384765625e-1");
  EXPECT_EQ(ShownText(tenth, *formats::FieldNamed("next_up")), "3DCCCCCE");
  EXPECT_EQ(ShownText(tenth, *formats::FieldNamed("canonical")), "");
  for (const Inspection& none : {Inspect("", In("binary32")), Inspect("0x3F80", In("binary32"))}) {
    for (const ExplanationField& field : formats::kExplanationFields)
      EXPECT_EQ(ShownText(none, field), "") << field.name;
  }
}

TEST(Inspection, ExponentBiasedAndUnbiased) {
  const struct {
    const char* format;
    const char* pattern;
    const char* text;
  } cases[] = {
      {"binary32", "0x3DCCCCCD", "123, unbiased -4"},
      {"binary32", "0x00000001", "0, unbiased -127; zero and subnormals take -126"},
      {"binary32", "0xFF800000", "255, all ones: infinity or NaN"},
      // Without infinity the all-ones exponent is a binade like the others, NaN included.
      {"e4m3fn", "0x7F", "15, unbiased 8"},
      {"e8m0fnu", "0x00", "0, unbiased -127"},
      {"x87", "0x3FFF8000000000000000", "16383, unbiased 0"},
  };
  for (const auto& c : cases) {
    const Inspection inspection = Inspect(c.pattern, In(c.format));
    ASSERT_FALSE(inspection.refused) << c.pattern;
    EXPECT_EQ(inspection.exponent_text, c.text) << c.format << " " << c.pattern;
  }
}

TEST(Inspection, BitLayouts) {
  const struct {
    const char* format;
    BitLayout layout;
  } cases[] = {
      {"binary32", {32, 31, 23, 8, 23, -1}},       {"x87", {80, 79, 64, 15, 64, 63}},
      {"e8m0fnu", {8, -1, 0, 8, 0, -1}},           {"e2m1fn", {4, 3, 1, 2, 1, -1}},
      {"binary256", {256, 255, 236, 19, 236, -1}},
  };
  for (const auto& c : cases) {
    const BitLayout got = LayoutOf(*FormatNamed(c.format));
    EXPECT_EQ(got.total, c.layout.total) << c.format;
    EXPECT_EQ(got.sign, c.layout.sign) << c.format;
    EXPECT_EQ(got.exponent_low, c.layout.exponent_low) << c.format;
    EXPECT_EQ(got.exponent_bits, c.layout.exponent_bits) << c.format;
    EXPECT_EQ(got.fraction_bits, c.layout.fraction_bits) << c.format;
    EXPECT_EQ(got.integer_bit, c.layout.integer_bit) << c.format;
  }
}

TEST(Inspection, WhereOptionsApply) {
  EXPECT_TRUE(SaturationApplies(*FormatNamed("binary32")));  // into infinity
  EXPECT_TRUE(SaturationApplies(*FormatNamed("e4m3fn")));    // into its NaN
  EXPECT_FALSE(SaturationApplies(*FormatNamed("e2m1fn")));   // its overflow is already the largest
  EXPECT_TRUE(ByteOrderApplies(ByteOrder::kCDAB, *FormatNamed("x87")));
  EXPECT_FALSE(ByteOrderApplies(ByteOrder::kDCBA, *FormatNamed("e3m2fn")));
  EXPECT_FALSE(ByteOrderApplies(ByteOrder::kBADC, *FormatNamed("e8m15")));  // 3 bytes
}

TEST(Inspection, FlipsAndNeighboursWriteThePatternInTheChosenOrder) {
  const Options dcba = In("binary32", ByteOrder::kDCBA);
  const Inspection one = Inspect("1", dcba);
  EXPECT_EQ(PatternInput(one.pattern, dcba), "0x0000803F");
  EXPECT_EQ(PatternInput(FlipBit(one.pattern, 31), dcba), "0x000080BF");
  EXPECT_EQ(PatternInput(*Neighbour(one, dcba, true), dcba), "0x0100803F");
  EXPECT_EQ(PatternInput(FlipBit(0, 255), In("binary256")), "0x8" + std::string(63, '0'));
  EXPECT_FALSE(Neighbour(Inspect("0x7E", In("e4m3fn")), In("e4m3fn"), true));        // no infinity past 448
  EXPECT_FALSE(Neighbour(Inspect("0x3F80", In("binary32")), In("binary32"), true));  // refused
}

TEST(Inspection, FormatChangeKeepsTheValueWhereItCan) {
  const struct {
    const char* text;
    Options before;
    Options after;
    std::string expected;
  } cases[] = {
      {"0.1", In("binary32"), In("binary16"), "0.1"},  // a decimal is read anew
      {"0x3F800000", In("binary32"), In("binary16"), "0x3C00"},
      {"0x3F800000", In("binary32"), In("binary64", ByteOrder::kDCBA), "0x000000000000F03F"},
      {"0x0000803F", In("binary32", ByteOrder::kDCBA), In("e2m1fn"), "0x2"},
      {"0xFF800000", In("binary32"), In("binary128"), "0xFFFF" + std::string(28, '0')},
      // Not exact in the new format: the value as a decimal, so that the rows say how it rounds.
      {"0x3DCCCCCD", In("binary32"), In("binary16"), "1.00000001490116119384765625e-1"},
      {"0x7FC00000", In("binary32"), In("e2m1fn"), "nan"},
      // Underflow and overflow in the new format are no pattern of the value either.
      {"0x00000001", In("binary32"), In("binary16"),
       "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-"
       "45"},
      {"0x7F7FFFFF", In("binary32"), In("binary16"), "3.4028234663852885981170418348451692544e38"},
      // Nothing to keep: a refused text, an x87 pattern that is no value.
      {"0x3F80", In("binary32"), In("binary16"), "0x3F80"},
      {"0x7FFF0000000000000000", In("x87"), In("binary64"), "0x7FFF0000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextForFormat(c.text, c.before, c.after), c.expected)
        << c.text << " into " << inspector::FormatName(c.after.format);
  }
}

// The decimal formats: chosen by any name, their bits by field and declet, their rows with the
// canonical pattern beside a non-canonical one, and their neighbours.
TEST(Inspection, DecimalFormats) {
  for (const char* name : {"decimal32", "decimal64", "decimal128", "decimal32dpd", "decimal64dpd", "decimal128dpd"}) {
    EXPECT_NE(std::find(FormatChoices().begin(), FormatChoices().end(), name), FormatChoices().end()) << name;
  }
  const Options dpd = In("dpd64", ByteOrder::kDCBA);
  ASSERT_TRUE(dpd.decimal);
  EXPECT_EQ(FormatName(dpd), "decimal64dpd");
  EXPECT_EQ(dpd.format, formats::kBinary64);
  EXPECT_EQ(dpd.order, ByteOrder::kDCBA);
  EXPECT_FALSE(WithFormat(dpd, "single")->decimal);
  EXPECT_FALSE(WithFormat(dpd, "decimal16"));

  const BitLayout layout = LayoutOf(In("decimal32dpd"));
  EXPECT_EQ(layout.total, 32);
  EXPECT_EQ(layout.sign, 31);
  EXPECT_EQ(layout.combination_low, 26);
  EXPECT_EQ(layout.exponent_low, 20);
  EXPECT_EQ(layout.exponent_bits, 6);
  EXPECT_EQ(layout.fraction_bits, 20);
  EXPECT_EQ(layout.declets, 2);
  EXPECT_EQ(LayoutOf(In("decimal128")).declets, 0);
  EXPECT_EQ(LayoutOf(In("decimal128")).combination_low, 122);
  EXPECT_EQ(LayoutOf(In("binary32")).combination_low, -1);

  const Inspection seven = Inspect("-7.50", In("decimal64dpd"));
  ASSERT_FALSE(seven.refused) << seven.why;
  EXPECT_EQ(seven.pattern, formats::Pattern::FromWords({0xA2300000000003D0, 0, 0, 0}));
  EXPECT_EQ(ShownText(seven, *formats::FieldNamed("exponent_field")), "396, quantum -2");
  EXPECT_EQ(ShownText(seven, *formats::FieldNamed("shortest")), "-7.50");
  EXPECT_EQ(ShownText(seven, *formats::FieldNamed("canonical")), "A2300000000003D0");
  EXPECT_EQ(PatternInput(*Neighbour(seven, In("decimal64dpd"), true), In("decimal64dpd")), "0xBDFE5F3FCFF3FCFF");
  // A redundant declet: the pattern as it is, its canonical one beside it.
  const Inspection redundant = Inspect("0x2250036E", In("decimal32dpd"));
  EXPECT_EQ(ShownText(redundant, *formats::FieldNamed("fraction_field")), "888");
  EXPECT_EQ(ShownText(redundant, *formats::FieldNamed("canonical")), "2250006E; the pattern is not canonical");
  const Inspection nan = Inspect("-snan7", In("decimal32"));
  EXPECT_EQ(ShownText(nan, *formats::FieldNamed("exponent_field")), "-");
  EXPECT_EQ(ShownText(nan, *formats::FieldNamed("payload")), "7");
  EXPECT_FALSE(Neighbour(nan, In("decimal32"), true));
}
}  // namespace
}  // namespace quorvel::inspector
