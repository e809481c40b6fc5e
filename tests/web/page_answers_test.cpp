// The page's answers without a browser: explain's JSON row byte for byte as quorvel-cli writes it, what
// the page shows beside it, the layout of the bits, and a pattern written back in a byte order.
#include "web/page_answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvel::web {
namespace {

namespace fs = std::filesystem;

// Builds page Options with the defaults ABCD, nearest-even and no saturation, so each case names
// only what differs from them.
Options In(std::string_view format, std::string_view order = "ABCD", std::string_view rounding = "nearest-even",
           bool saturate = false) {
  // Aggregate order of Options: format, byte order, rounding, saturate.
  return Options{format, order, rounding, saturate};
}

// Without a newline, find gives npos and substr(0, npos) returns the whole answer.
std::string FirstLine(const std::string& answer) { return answer.substr(0, answer.find('\n')); }
// Without a newline, npos + 1 wraps to 0 and the whole answer comes back, so a one-line answer
// never matches two-line details by accident.
std::string SecondLine(const std::string& answer) { return answer.substr(answer.find('\n') + 1); }

// quorvel-cli explain --json over `texts`, one a line on its standard input: one row each.
std::vector<std::string> CliRows(const std::vector<std::string>& texts, const std::string& options) {
  // The process ID keeps parallel test processes off each other's file; within one process each
  // call writes the file afresh and removes it.
  const fs::path in = fs::temp_directory_path() / ("quorvel-web-test-" + std::to_string(::getpid()));
  {
    // The inner block closes the stream, flushing it before the CLI reads the file; binary mode
    // writes each '\n' unchanged.
    std::ofstream file(in, std::ios::binary);
    for (const std::string& text : texts) file << text << '\n';
  }
  // Texts reach the CLI through a file, so quotes and backslashes in them need no shell quoting;
  // standard error is dropped, leaving only the JSON rows.
  const std::string command =
      std::string(QUORVEL_CLI) + " explain --json " + options + " < " + in.string() + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; a failed popen
  // yields no rows, and the size check at the caller then fails.
  EXPECT_NE(pipe, nullptr);
  std::string out;
  char block[4096];
  // Reads until fread returns 0, at end of output or on error.
  for (std::size_t n; pipe != nullptr && (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  if (pipe != nullptr) ::pclose(pipe);
  fs::remove(in);
  std::vector<std::string> rows;
  // Splits on '\n': output after the last newline has no terminator and is not kept as a row.
  for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(out.substr(at, end - at));
  }
  return rows;
}

// Each group runs one CLI call over all its texts and compares the page's first line, text by
// text. The Options sometimes spell the format differently from the CLI flag (dpd64 for
// decimal64dpd, bid32 for decimal32), so both spellings must give the same row.
TEST(PageAnswers, TheRowIsQuorvelClisByteForByte) {
  const struct {
    const char* format;
    const char* cli_options;
    Options options;
    std::vector<std::string> texts;
  } groups[] = {
      {"binary32",
       "--format binary32",
       In("binary32"),
       {"0.1", "-0", "nan", "0x7FC00001", "1e39", "abc", "0x3F80", "a\"b\\c", "\xff\xfe", "\t0.5 ", "1.5\x01"}},
      {"e4m3fn toward zero, saturating",
       "--format e4m3fn --rounding rtz --saturate",
       In("e4m3fn", "ABCD", "rtz", true),
       {"500", "-inf", "nan", "0x7F", "0.3"}},
      {"x87 in CDAB",
       "--format x87 --byte-order CDAB",
       In("x87", "CDAB"),
       {"0x00003FFF800000000000", "0x0000FFFF000000000001", "1e-4950"}},
      {"no format", "", In(""), {"0x3F800000", "0x3C00", "2.5", "0x12"}},
      {"decimal64dpd",
       "--format decimal64dpd",
       In("dpd64"),
       {"-7.50", "0xA23000000000036E", "snan7", "1E+385", "1.2.3", "0x1234"}},
      {"decimal32 in DCBA, down, saturating",
       "--format decimal32 --byte-order DCBA --rounding down --saturate",
       In("bid32", "DCBA", "down", true),
       {"0xFFFFBF6C", "-1e200", "1.23456789", "nan123"}},
  };
  for (const auto& group : groups) {
    const std::vector<std::string> expected = CliRows(group.texts, group.cli_options);
    // Stops the test here if the row count differs, since expected[i] would otherwise be indexed
    // past its end.
    ASSERT_EQ(expected.size(), group.texts.size()) << group.format;
    for (std::size_t i = 0; i < group.texts.size(); ++i) {
      EXPECT_EQ(FirstLine(ExplainAnswer(group.texts[i], group.options)), expected[i])
          << group.format << ": " << group.texts[i];
    }
  }
}

// The second line is a JSON object of details. The byte order and rounding are accepted in other
// spellings (dcba, RTP reported as up). The neighbours are written back in the input's order:
// 0x0000803F read in DCBA is 0x3F800000, its next pattern up 0x3F800001 is written as 0x0100803F.
// Options explain rejects leave the first line empty and say why.
TEST(PageAnswers, BesideTheRowTheKindWhyRoundingAndNeighbours) {
  const struct {
    const char* text;
    Options options;
    bool row;
    const char* details;
  } cases[] = {
      {"0.1", In("binary32"), true,
       R"({"kind": "decimal", "why": "", "rounding": "nearest-even", "next_down_input": "0x3DCCCCCC", "next_up_input": "0x3DCCCCCE"})"},
      // The neighbours are written in the byte order the pattern was.
      {"0x0000803F", In("binary32", "dcba"), true,
       R"({"kind": "pattern", "why": "", "rounding": "nearest-even", "next_down_input": "0xFFFF7F3F", "next_up_input": "0x0100803F"})"},
      {"0x7E", In("e4m3fn", "ABCD", "RTP"), true,
       R"({"kind": "pattern", "why": "", "rounding": "up", "next_down_input": "0x7D", "next_up_input": ""})"},
      {" \t", In("binary32"), false,
       R"({"kind": "empty", "why": "", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      {" 0x3F800000", In("binary32"), true,
       R"({"kind": "pattern", "why": "a pattern takes no blanks around it", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      {"nan", In("e2m1fn"), true,
       R"({"kind": "decimal", "why": "e2m1fn has no NaN", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      {"1.2.3", In("e2m1fn"), true,
       R"({"kind": "decimal", "why": "not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xH", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      // Options explain would not take: no row, and why.
      {"1", In("e5"), false,
       R"({"kind": "decimal", "why": "unknown format 'e5'", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      {"1", In("binary32", "ABDC"), false,
       R"({"kind": "decimal", "why": "unknown byte order 'ABDC'", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
      {"1", In("binary32", "ABCD", "sideways"), false,
       R"({"kind": "decimal", "why": "unknown rounding 'sideways'", "rounding": "", "next_down_input": "", "next_up_input": ""})"},
      {"0x12345", In("tf32", "CDAB"), false,
       R"({"kind": "pattern", "why": "tf32 has no byte order CDAB", "rounding": "nearest-even", "next_down_input": "", "next_up_input": ""})"},
  };
  for (const auto& c : cases) {
    const std::string answer = ExplainAnswer(c.text, c.options);
    // Checks only whether a row exists; its content is checked against the CLI above.
    EXPECT_EQ(!FirstLine(answer).empty(), c.row) << c.text;
    EXPECT_EQ(SecondLine(answer), c.details) << c.text;
  }
}

// LayoutAnswer accepts aliases and any case (single, TF32, _Decimal64, float8_e8m0fnu) and reports
// the canonical name. A width that is not whole bytes offers ABCD only (19 bits), and three bytes
// offer ABCD and DCBA only. An unknown or empty name gives an error object instead.
TEST(PageAnswers, LayoutOfTheBits) {
  const struct {
    const char* format;
    const char* layout;
  } cases[] = {
      {"x87",
       R"({"format": "x87", "bits": 80, "hex_digits": 20, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [{"name": "sign", "high": 79, "low": 79}, {"name": "exponent", "high": 78, "low": 64}, {"name": "integer_bit", "high": 63, "low": 63}, {"name": "fraction", "high": 62, "low": 0}]})"},
      {"single",
       R"({"format": "binary32", "bits": 32, "hex_digits": 8, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [{"name": "sign", "high": 31, "low": 31}, {"name": "exponent", "high": 30, "low": 23}, {"name": "fraction", "high": 22, "low": 0}]})"},
      // Not whole bytes: as written only.
      {"TF32",
       R"({"format": "tf32", "bits": 19, "hex_digits": 5, "byte_orders": ["ABCD"], "saturate": true, "fields": [{"name": "sign", "high": 18, "low": 18}, {"name": "exponent", "high": 17, "low": 10}, {"name": "fraction", "high": 9, "low": 0}]})"},
      // Three bytes: no words to swap.
      {"e8m15",
       R"({"format": "e8m15", "bits": 24, "hex_digits": 6, "byte_orders": ["ABCD", "DCBA"], "saturate": true, "fields": [{"name": "sign", "high": 23, "low": 23}, {"name": "exponent", "high": 22, "low": 15}, {"name": "fraction", "high": 14, "low": 0}]})"},
      // No sign, no fraction; one byte is its own word.
      {"float8_e8m0fnu",
       R"({"format": "e8m0fnu", "bits": 8, "hex_digits": 2, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [{"name": "exponent", "high": 7, "low": 0}]})"},
      // Neither infinity nor NaN: nothing to saturate.
      {"e2m1fn",
       R"({"format": "e2m1fn", "bits": 4, "hex_digits": 1, "byte_orders": ["ABCD"], "saturate": false, "fields": [{"name": "sign", "high": 3, "low": 3}, {"name": "exponent", "high": 2, "low": 1}, {"name": "fraction", "high": 0, "low": 0}]})"},
      // The decimal formats: combination field, exponent and coefficient continuation; DPD's declets.
      {"dpd32",
       R"({"format": "decimal32dpd", "bits": 32, "hex_digits": 8, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [{"name": "sign", "high": 31, "low": 31}, {"name": "combination", "high": 30, "low": 26}, {"name": "exponent_continuation", "high": 25, "low": 20}, {"name": "declet_1", "high": 19, "low": 10}, {"name": "declet_0", "high": 9, "low": 0}]})"},
      {"_Decimal64",
       R"({"format": "decimal64", "bits": 64, "hex_digits": 16, "byte_orders": ["ABCD", "DCBA", "BADC", "CDAB"], "saturate": true, "fields": [{"name": "sign", "high": 63, "low": 63}, {"name": "combination", "high": 62, "low": 58}, {"name": "exponent_continuation", "high": 57, "low": 50}, {"name": "coefficient_continuation", "high": 49, "low": 0}]})"},
      {"e5", R"({"error": "unknown format 'e5': choose one, or type eXmY"})"},
      {"", R"({"error": "unknown format '': choose one, or type eXmY"})"},
  };
  // The whole JSON string is compared, so the order of keys and the spacing are part of what is
  // tested.
  for (const auto& c : cases) EXPECT_EQ(LayoutAnswer(c.format), c.layout) << c.format;
}

// hex is the pattern as written (ABCD, no 0x); flip -1 flips nothing, otherwise the bit of that
// index, counted from 0 at the low end, is flipped before the result is written in the byte order.
// For example, 3F800000 with bit 0 flipped is 3F800001, which CDAB writes as 0x00013F80. The
// answer is empty for a wrong digit count, a value wider than the format (8EE66 needs more than
// tf32's 19 bits), a bit outside 0..31 for binary32, no format, or an order the format lacks.
TEST(PageAnswers, PatternInputInTheByteOrderWithABitFlipped) {
  const struct {
    const char* hex;
    int flip;
    Options options;
    const char* input;
  } cases[] = {
      {"3F800000", -1, In("binary32", "DCBA"), "0x0000803F"},
      {"3F800000", 31, In("binary32"), "0xBF800000"},
      {"3F800000", 0, In("binary32", "CDAB"), "0x00013F80"},
      {"3FFF8000000000000000", 63, In("x87", "BADC"), "0xFF3F0000000000000000"},
      {"1EE66", 18, In("tf32"), "0x5EE66"},
      {"0", 3, In("e2m1fn"), "0x8"},
      {"A2300000000003D0", 0, In("decimal64dpd", "DCBA"), "0xD1030000000030A2"},
      // No pattern of the format, no bit of it, no format: nothing.
      {"3F80", -1, In("binary32"), ""},
      {"8EE66", -1, In("tf32"), ""},
      {"3F800000", 32, In("binary32"), ""},
      {"3F800000", -2, In("binary32"), ""},
      {"3F800000", -1, In(""), ""},
      {"12345", -1, In("tf32", "DCBA"), ""},
  };
  // The failure message names both the pattern and the bit, so a failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(PatternInputAnswer(c.hex, c.flip, c.options), c.input) << c.hex << " " << c.flip;
}

}  // namespace
}  // namespace quorvel::web
