// The decimal formats against the General Decimal Arithmetic test files (decTest), which Debian ships
// in libpython3.11-testsuite: every line of the encoding, canonical and neighbour files for the DPD
// formats, read by a small reader of their `id operation operand -> result conditions` lines.
//
// Operations: `apply` is a text into the format (a pattern as the result) or a pattern read (its
// scientific string, or its canonical pattern); `canonical` the canonical pattern of an operand;
// `nextplus` and `nextminus` IEEE's nextUp and nextDown. Conditions: Inexact, Underflow, Overflow,
// Clamped and Invalid_operation say what the rounding of a text says here; Subnormal of an exact result
// is its class. Where IEEE's nextUp gives back +inf or a NaN, there is no next value here (as for the
// binary formats): such a line is checked for that. Lines with another operation (an operation on
// data: add, compare, copy, quantize, ...) or a null operand ('#' alone) are skipped, by reason, and
// counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_text.h"

namespace quorvel::formats::dectest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTestDataGlobParent = "/usr/lib";
constexpr std::string_view kTestDataTail = "test/decimaltestdata";

struct TestFile {
  std::string_view name;
  DecimalFormat format;
};
constexpr TestFile kFiles[] = {
    {"dsEncode", kDecimal32Dpd},    {"ddEncode", kDecimal64Dpd},     {"dqEncode", kDecimal128Dpd},
    {"ddCanonical", kDecimal64Dpd}, {"dqCanonical", kDecimal128Dpd}, {"ddNextPlus", kDecimal64Dpd},
    {"ddNextMinus", kDecimal64Dpd}, {"dqNextPlus", kDecimal128Dpd},  {"dqNextMinus", kDecimal128Dpd},
};

// /usr/lib/python3.X/test/decimaltestdata, the first found; empty where none is.
fs::path TestDataFolder() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(kTestDataGlobParent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("python3", 0) != 0) continue;
    const fs::path folder = entry.path() / kTestDataTail;
    if (fs::exists(folder / "dsEncode.decTest", error)) return folder;
  }
  return {};
}

// A line's words: blanks separate them, quotes (' or ") hold blanks, "--" outside quotes starts a
// comment.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
      ++at;
      continue;
    }
    if (line.substr(at, 2) == "--") break;
    std::string word;
    if (line[at] == '\'' || line[at] == '"') {
      const char quote = line[at++];
      while (at < line.size() && line[at] != quote) word += line[at++];
      ++at;
    } else {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') word += line[at++];
    }
    words.push_back(word);
  }
  return words;
}

std::optional<Pattern> PatternOf(const DecimalFormat& format, std::string_view hex) {
  if (hex.size() != static_cast<std::size_t>(format.hex_digits())) return std::nullopt;
  Pattern p = 0;
  for (const char c : hex) {
    const char lower = static_cast<char>(c | 0x20);
    int nibble = -1;
    if (c >= '0' && c <= '9') nibble = c - '0';
    if (lower >= 'a' && lower <= 'f') nibble = lower - 'a' + 10;
    if (nibble < 0) return std::nullopt;
    p = p << 4 | Pattern{static_cast<std::uint64_t>(nibble)};
  }
  return p;
}

std::string Hex(const DecimalFormat& f, const Pattern& p) { return HexText(p, SameWidthFormat(f)); }

// What the reader did with the lines of one file.
struct Tally {
  int run = 0;
  int failed = 0;
  std::map<std::string, int> skipped;  // by reason
};

class Reader {
 public:
  Reader(const TestFile& file, Tally& tally) : file_(file), tally_(tally) {}

  void Line(const std::string& text) {
    const std::vector<std::string> words = Words(text);
    if (words.empty()) return;
    if (words.size() >= 2 && words[0].back() == ':') {
      Directive(words[0].substr(0, words[0].size() - 1), words[1]);
      return;
    }
    const auto arrow = std::find(words.begin(), words.end(), "->");
    if (words.size() < 4 || arrow == words.end() || arrow + 1 == words.end()) {
      Fail(text, "not a test line");
      return;
    }
    id_ = words[0];
    const std::string& operation = words[1];
    const std::vector<std::string> operands(words.begin() + 2, arrow);
    const std::string& result = *(arrow + 1);
    conditions_ = std::set<std::string>(arrow + 2, words.end());
    if (operation != "apply" && operation != "canonical" && operation != "nextplus" && operation != "nextminus") {
      Skip("operation " + operation + " (an operation on data, not a conversion)");
      return;
    }
    if (!mode_) {
      Skip("rounding " + mode_name_);
      return;
    }
    if (operands.size() != 1) {
      Fail(text, "one operand expected");
      return;
    }
    if (operands[0] == "#") {
      Skip("a null operand ('#')");
      return;
    }
    ++tally_.run;
    if (operation == "apply" || operation == "canonical") {
      Apply(operation, operands[0], result);
    } else {
      Next(operation == "nextplus", operands[0], result);
    }
  }

 private:
  const DecimalFormat& format() const { return file_.format; }

  void Directive(const std::string& name, const std::string& value) {
    // The file's context must be the format's.
    auto expect = [&](int wanted) {
      if (value != std::to_string(wanted)) Fail(name + ": " + value, "the format has " + std::to_string(wanted));
    };
    if (name == "precision") expect(format().digits());
    if (name == "maxExponent") expect(format().emax());
    if (name == "minExponent") expect(format().emin());
    if (name == "clamp" || name == "extended") expect(1);
    if (name == "rounding") {
      mode_name_ = value;
      const std::map<std::string, RoundingMode> modes = {
          {"half_even", RoundingMode::kNearestEven},
          {"half_up", RoundingMode::kNearestAway},
          {"down", RoundingMode::kTowardZero},
          {"ceiling", RoundingMode::kUp},
          {"floor", RoundingMode::kDown},
      };
      const auto found = modes.find(value);
      mode_ = found == modes.end() ? std::nullopt : std::optional(found->second);
    }
  }

  // The datum of an operand: a pattern (#hex) read, or a text rounded in the file's mode.
  struct Operand {
    DecimalValue value;
    Pattern pattern = 0;               // as written, or the text's canonical pattern
    std::optional<Rounding> rounding;  // of a text
  };
  std::optional<Operand> Read(const std::string& operand) {
    if (operand[0] == '#') {
      const std::optional<Pattern> p = PatternOf(format(), std::string_view(operand).substr(1));
      if (!p) return std::nullopt;
      return Operand{Decode(format(), *p), *p, std::nullopt};
    }
    const std::optional<DecimalInput> input = ParseDecimalInput(operand);
    if (!input) return std::nullopt;
    const DecimalRounded r = Round(format(), *input, *mode_);
    return Operand{r.value, r.pattern, r.rounding};
  }

  bool Has(const char* condition) const { return conditions_.count(condition) != 0; }

  // What the conditions say the rounding of a text is.
  Rounding ExpectedRounding() const {
    if (Has("Invalid_operation")) return Rounding::kInvalid;
    if (Has("Overflow")) return Rounding::kOverflow;
    if (Has("Underflow")) return Rounding::kUnderflow;
    if (Has("Inexact")) return Rounding::kRounded;
    if (Has("Clamped")) return Rounding::kClamped;
    return Rounding::kExact;
  }

  void CheckConditions(const Operand& x) {
    if (x.rounding && *x.rounding != ExpectedRounding()) {
      Fail("rounding " + std::string(RoundingName(*x.rounding)),
           "expected " + std::string(RoundingName(ExpectedRounding())));
    }
    const bool exact = !Has("Inexact");
    const bool subnormal = ClassOf(format(), x.value) == Class::kSubnormal;
    if (exact && subnormal != Has("Subnormal")) Fail(subnormal ? "subnormal" : "not subnormal", "the conditions");
  }

  void Apply(const std::string& operation, const std::string& operand, const std::string& result) {
    const std::optional<Operand> x = Read(operand);
    if (!x) {
      Fail(operand, "not read");
      return;
    }
    if (result[0] == '#') {
      const std::optional<Pattern> expected = PatternOf(format(), std::string_view(result).substr(1));
      if (!expected) {
        Fail(result, "not a pattern of the format");
        return;
      }
      // A text's pattern is canonical already; a pattern's is made so.
      const Pattern got = operand[0] == '#' ? CanonicalPattern(format(), x->pattern) : x->pattern;
      if (got != *expected) Fail(operation + " gives " + Hex(format(), got), "expected " + result);
    } else {
      const std::string got = ScientificText(x->value);
      if (got != result) Fail(operation + " gives " + got, "expected " + result);
    }
    CheckConditions(*x);
  }

  void Next(bool up, const std::string& operand, const std::string& result) {
    const std::optional<Operand> x = Read(operand);
    if (!x) {
      Fail(operand, "not read");
      return;
    }
    const std::optional<DecimalValue> next = up ? NextUp(format(), x->value) : NextDown(format(), x->value);
    const bool nan = x->value.kind == DecimalKind::kQuietNaN || x->value.kind == DecimalKind::kSignallingNaN;
    const bool stays_infinite = x->value.kind == DecimalKind::kInfinity && x->value.negative != up;
    if (nan || stays_infinite) {
      // IEEE gives back the NaN (quiet) or the same infinity: no next value here.
      const bool ieee_agrees =
          nan ? result.find("NaN") != std::string::npos : result == (up ? "Infinity" : "-Infinity");
      if (next || !ieee_agrees) Fail(next ? ScientificText(*next) : "-", "expected no next value for " + result);
      return;
    }
    const std::string got = next ? ScientificText(*next) : "-";
    if (got != result) Fail((up ? "nextUp gives " : "nextDown gives ") + got, "expected " + result);
  }

  void Skip(const std::string& reason) { ++tally_.skipped[reason]; }

  void Fail(const std::string& what, const std::string& why) {
    ++tally_.failed;
    ADD_FAILURE() << file_.name << " " << id_ << ": " << what << " (" << why << ")";
  }

  const TestFile& file_;
  Tally& tally_;
  std::string id_;
  std::set<std::string> conditions_;
  std::optional<RoundingMode> mode_ = RoundingMode::kNearestEven;
  std::string mode_name_ = "half_even";
};

TEST(DecTest, EveryLineOfTheEncodingCanonicalAndNeighbourFiles) {
  const fs::path folder = TestDataFolder();
  if (folder.empty()) GTEST_SKIP() << "the decTest files are not installed (apt-get install libpython3.11-testsuite)";
  std::string report = "decTest files in " + folder.string() + ":\n";
  for (const TestFile& file : kFiles) {
    std::ifstream in(folder / (std::string(file.name) + ".decTest"));
    ASSERT_TRUE(in) << file.name;
    Tally tally;
    Reader reader(file, tally);
    std::string line;
    while (std::getline(in, line)) reader.Line(line);
    ASSERT_TRUE(in.eof()) << "reading " << file.name;
    EXPECT_GT(tally.run, 0) << file.name;
    report += "  " + std::string(file.name) + ": " + std::to_string(tally.run) + " lines run, " +
              std::to_string(tally.failed) + " failed";
    for (const auto& [reason, count] : tally.skipped) report += "; skipped " + std::to_string(count) + ": " + reason;
    report += "\n";
  }
  std::printf("%s", report.c_str());
  RecordProperty("report", report);
}

}  // namespace
}  // namespace quorvel::formats::dectest
