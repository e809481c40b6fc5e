// The explanation as text: the table's names in explain's order, the lines, rows and JSON objects it
// writes, the refusal object, and JSON strings for any bytes.
#include "formats/explanation_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace quorvel::formats {
namespace {

// Explains text in the given format (or with none given), recording a non-fatal failure that names
// the text if it is refused; the test then goes on with whatever x holds.
Explanation Explained(std::string_view text, std::optional<Format> format) {
  Explanation x;
  EXPECT_FALSE(Explain(text, ExplainOptions{format}, x).refused()) << text;
  return x;
}

// Checks that the table lists its fields in this order, that FieldNamed finds each name's own
// entry, that every label is non-empty and distinct, and that decimal_only marks exactly the
// trailing fields.
TEST(ExplanationText, TheTableInExplainsOrder) {
  const std::string_view names[] = {"format",     "input",      "pattern",  "bytes_ABCD",     "bytes_DCBA",
                                    "bytes_BADC", "bytes_CDAB", "sign",     "exponent_field", "fraction_field",
                                    "class",      "payload",    "exact",    "shortest",       "next_down",
                                    "next_up",    "ulp",        "rounding", "error",          "quantum",
                                    "canonical"};
  // Asserted rather than expected, so the index loops below never read past the end of names.
  ASSERT_EQ(std::size(names), kExplanationFields.size());
  std::set<std::string_view> labels;
  for (std::size_t i = 0; i < kExplanationFields.size(); ++i) {
    EXPECT_EQ(kExplanationFields[i].name, names[i]);
    EXPECT_EQ(FieldNamed(names[i]), &kExplanationFields[i]);
    EXPECT_FALSE(kExplanationFields[i].label.empty()) << names[i];
    labels.insert(kExplanationFields[i].label);
  }
  // The set drops duplicates, so its size equals the field count only if no two labels are equal.
  EXPECT_EQ(labels.size(), kExplanationFields.size());  // a form can tell its rows apart
  EXPECT_EQ(FieldNamed("kind"), nullptr);
  // Binary32's nearest value to 0.1 is slightly above it, and the exact field writes all of its
  // digits.
  EXPECT_EQ(FieldText(*FieldNamed("exact"), Explained("0.1", kBinary32)), "1.00000001490116119384765625e-1");
  for (std::size_t i = 0; i < kExplanationFields.size(); ++i) {
    // With 21 names and 19 binary values, only quantum and canonical are decimal_only.
    EXPECT_EQ(kExplanationFields[i].decimal_only, i >= kBinaryExplanationValues) << names[i];
  }
}

TEST(ExplanationText, LinesRowsAndJsonOfOneExplanation) {
  const Explanation x = Explained("0.1", kBinary32);
  // For binary32 0.1: BADC swaps the bytes within each 16-bit half (3D CC CC CD becomes CC 3D CD
  // CC) and CDAB swaps the halves. The exponent field 123 is 0x3DCCCCCD shifted right by 23. The
  // neighbours are the pattern minus and plus one, and the error is the exact value minus 0.1.
  const std::string texts[] = {"binary32",
                               "0.1",
                               "3DCCCCCD",
                               "3DCCCCCD",
                               "CDCCCC3D",
                               "CC3DCDCC",
                               "CCCD3DCC",
                               "0",
                               "123",
                               "4CCCCD",
                               "normal",
                               "-",
                               "1.00000001490116119384765625e-1",
                               "1e-1",
                               "3DCCCCCC",
                               "3DCCCCCE",
                               "7.450580596923828125e-9",
                               "rounded",
                               "1.490116119384765625e-9"};
  ASSERT_EQ(std::size(texts), kBinaryExplanationValues);
  // Builds the three expected forms from the table: one "name TAB text" line per field, a
  // tab-joined row, and a JSON object whose members are separated by ", ".
  std::string lines, row, json = "{";
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string name(kExplanationFields[i].name);
    lines += name + "\t" + texts[i] + "\n";
    row += (i == 0 ? "" : "\t") + texts[i];
    json += (i == 0 ? "\"" : ", \"") + name + "\": \"" + texts[i] + "\"";
  }
  EXPECT_EQ(ExplanationLines(x), lines);
  // Starting from "kept" checks that the Append functions add to the string instead of replacing
  // it.
  std::string got = "kept";
  AppendExplanationRow(got, x);
  EXPECT_EQ(got, "kept" + row);
  got = "kept";
  AppendExplanationJson(got, x);
  EXPECT_EQ(got, "kept" + json + "}");
}

// A decimal format's explanation has the binary formats' 19 values and then quantum and canonical.
TEST(ExplanationText, LinesRowsAndJsonOfADecimalFormat) {
  Explanation x;
  // Explains with no binary format given and kDecimal64Dpd as the decimal format, in
  // round-half-even.
  ASSERT_FALSE(Explain("-7.50",
                       ExplainOptions{std::nullopt, ByteOrder::kABCD, RoundingMode::kNearestEven, false, kDecimal64Dpd},
                       x)
                   .refused());
  // The shortest text keeps the trailing zero of -7.50 while the exact value drops it; the
  // exponent field 396 and the quantum -2 differ by 398, and the text's own pattern is already
  // canonical.
  const std::string texts[] = {"decimal64dpd",
                               "-7.50",
                               "A2300000000003D0",
                               "A2300000000003D0",
                               "D0030000000030A2",
                               "30A200000000D003",
                               "03D000000000A230",
                               "1",
                               "396",
                               "750",
                               "normal",
                               "-",
                               "-7.5e0",
                               "-7.50",
                               "BDFE800000000001",
                               "BDFE5F3FCFF3FCFF",
                               "1e-2",
                               "exact",
                               "0",
                               "-2",
                               "A2300000000003D0"};
  ASSERT_EQ(std::size(texts), kExplanationFields.size());
  std::string lines, row, json = "{";
  for (std::size_t i = 0; i < kExplanationFields.size(); ++i) {
    const std::string name(kExplanationFields[i].name);
    lines += name + "\t" + texts[i] + "\n";
    row += (i == 0 ? "" : "\t") + texts[i];
    json += (i == 0 ? "\"" : ", \"") + name + "\": \"" + texts[i] + "\"";
  }
  EXPECT_EQ(ExplanationLines(x), lines);
  std::string got;
  AppendExplanationRow(got, x);
  EXPECT_EQ(got, row);
  got.clear();
  AppendExplanationJson(got, x);
  EXPECT_EQ(got, json + "}");
  // The same Explanation then holding a binary format's text drops the two.
  ASSERT_FALSE(Explain("0.1", ExplainOptions{kBinary32}, x).refused());
  EXPECT_EQ(ExplanationLines(x).find("quantum"), std::string::npos);
  EXPECT_EQ(ExplanationLines(x).find("canonical"), std::string::npos);
}

TEST(ExplanationText, TheInputAsARowAndInJson) {
  // A row keeps its 19 fields: tabs around a decimal become blanks. JSON escapes them instead.
  const Explanation tabs = Explained("\t1 \t", kBinary16);
  std::string row;
  AppendExplanationRow(row, tabs);
  // Nineteen fields need exactly 18 separators, so the input's own tabs cannot survive in the row.
  EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 18);
  // Each tab of "\t1 \t" becomes one blank, giving " 1  ".
  EXPECT_TRUE(row.starts_with("binary16\t 1  \t3C00\t")) << row;
  std::string json;
  AppendExplanationJson(json, tabs);
  // In JSON the input keeps its tabs, written as the escape \t.
  EXPECT_TRUE(json.starts_with(R"({"format": "binary16", "input": "\t1 \t", "pattern": "3C00", )")) << json;
  // Values that do not exist are '-' in every form; x87's invalid patterns have no value at all.
  const Explanation invalid = Explained("0x7FFF0000000000000000", kX87);
  for (const char* name : {"payload", "exact", "shortest", "next_down", "next_up", "ulp", "rounding", "error"}) {
    EXPECT_EQ(FieldText(*FieldNamed(name), invalid), "-") << name;
  }
  // E8M0 has no sign bit and no fraction field, so both read '-'.
  const Explanation e8m0 = Explained("0x7F", kE8M0Fnu);
  EXPECT_EQ(FieldText(*FieldNamed("sign"), e8m0), "-");
  EXPECT_EQ(FieldText(*FieldNamed("fraction_field"), e8m0), "-");
  // With a single byte, every byte order gives the same text.
  EXPECT_EQ(FieldText(*FieldNamed("bytes_CDAB"), e8m0), "7F");  // one byte is its own word
}

// A refusal's JSON holds only the input and the reason, with the input escaped like any JSON
// string.
TEST(ExplanationText, RefusalAsJson) {
  Explanation x;
  const struct {
    std::string text;
    std::optional<Format> format;
    std::string json;
  } cases[] = {
      {"1.2.3", std::nullopt, R"({"input": "1.2.3", "error": "not a number or pattern"})"},
      {"nan", kE2M1Fn, R"({"input": "nan", "error": "not representable"})"},
      {"\"\\\x01\xFF\xC3\xA9", kE2M1Fn,
       R"({"input": "\"\\\u0001\uFFFD)"
       "\xC3\xA9"
       R"(", "error": "not a number or pattern"})"},
  };
  for (const auto& c : cases) {
    const Refusal refusal = Explain(c.text, ExplainOptions{c.format}, x);
    ASSERT_TRUE(refusal.refused()) << c.text;
    std::string json;
    AppendRefusalJson(json, c.text, refusal);
    EXPECT_EQ(json, c.json);
  }
}

// Valid UTF-8 is kept; every byte of an invalid sequence stands as U+FFFD on its own.
TEST(ExplanationText, JsonStringsOfAnyBytes) {
  // Each case pairs raw bytes with the exact JSON string, quotes included, that AppendJsonString
  // should write.
  const struct {
    std::string text, json;
  } cases[] = {
      {"0.1", R"("0.1")"},
      {"", R"("")"},
      {"\"\\/", R"("\"\\/")"},
      {"\t\n\r\b\f", R"("\t\n\r\b\f")"},
      {std::string("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001F\u007F")"},
      {"\x1B[2J", R"("\u001B[2J")"},
      // Two, three and four bytes, the lowest and highest of each length.
      {"\xC2\x80\xDF\xBF", "\"\xC2\x80\xDF\xBF\""},
      {"\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", "\"\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF\""},
      {"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
      // A stray continuation byte, bytes that never lead, overlong forms, surrogates, past U+10FFFF.
      {"\x80", R"("\uFFFD")"},
      {"a\xFF"
       "b",
       R"("a\uFFFDb")"},
      {"\xC0\xAF", R"("\uFFFD\uFFFD")"},
      {"\xE0\x9F\xBF", R"("\uFFFD\uFFFD\uFFFD")"},
      {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},
      {"\xF4\x90\x80\x80", R"("\uFFFD\uFFFD\uFFFD\uFFFD")"},
      {"\xF5\x80", R"("\uFFFD\uFFFD")"},
      // Cut short: at the end, and before a byte that cannot continue it.
      {"\xE2\x82", R"("\uFFFD\uFFFD")"},
      {"\xF0\x9F\x98"
       "1",
       R"("\uFFFD\uFFFD\uFFFD1")"},
  };
  // A fresh string per case, so each result holds only that case's output.
  for (const auto& c : cases) {
    std::string json;
    AppendJsonString(json, c.text);
    EXPECT_EQ(json, c.json);
  }
}

}  // namespace
}  // namespace quorvel::formats
