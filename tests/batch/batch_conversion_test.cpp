// RunBatchConversion: the three output layouts, line handling, stops, failures and diagnostics.
// Every expected line is written by hand from the layouts; "\t\t" after ';' is the field separator.
#include "batch/batch_conversion.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <csignal>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/processors.h"
#include "platform/services.h"
#include "platform/text_file.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_files.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using quorvel::test::FakeServices;
using quorvel::testing::ReadBytes;
using quorvel::testing::TempDir;
using quorvel::testing::Visible;
using quorvel::testing::WriteBytes;

// Slot 0, never read; the name the dialog passes.
const std::string kProgram = "Brinmoss.exe";
const std::string kWelcome = "Welcome to use this tool,support by Tavrenko!\n";
const std::string kEnd = "input a char to exit\n";
const std::string kRefusedText = "\r\n错误的格式或转换的输出格式!!!";
const std::string kErrorCaption = "错误";

// Directions and precisions as the dialog passes them.
struct Mode {
  const char* direction;
  const char* precision;
};
constexpr Mode kFloatToHex{"0", "0"};
constexpr Mode kSingleHex{"1", "0"};
constexpr Mode kDoubleHex{"1", "1"};

// Sends file descriptor 1 to a file for its lifetime; the routine writes with stdio, so stdout is
// flushed on both sides of the switch.
class StdoutCapture {
 public:
  explicit StdoutCapture(fs::path file) : file_(std::move(file)) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutCapture() { Restore(); }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  void Restore() {
    if (saved_ >= 0) {
      std::fflush(stdout);
      std::clearerr(stdout);  // a failure on the captured file is not the real stream's
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
  }

  std::string Finish() {
    Restore();
    return ReadBytes(file_);
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

struct Outcome {
  int result;
  std::string stdout_text;
  std::vector<platform::MessageBoxRequest> boxes;
};

std::string ReadLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "read one line :" + std::to_string(i) + "...\n";
  return text;
}
// What a run that reads `lines` lines to the end writes to stdout.
std::string CompleteRun(int lines) { return kWelcome + ReadLines(1, lines) + kEnd; }

class BatchTest : public ::testing::Test {
 protected:
  fs::path in() const { return dir_ / "in.txt"; }
  fs::path out() const { return dir_ / "out.txt"; }

  Outcome RunWith(const std::vector<std::string>& args, int argc = -1) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    FakeServices services;
    platform::ScopedServices installed(services);
    StdoutCapture capture(dir_ / "stdout.txt");
    const int result = RunBatchConversion(argc < 0 ? static_cast<int>(args.size()) : argc, argv.data());
    return {result, capture.Finish(), services.boxes};
  }

  // The same through the form that reports, with standard output sent to `stdout_path`.
  BatchReport RunReporting(Mode mode, const fs::path& input, const fs::path& output, const BatchSettings& settings,
                           const fs::path& stdout_path) {
    const std::string in_text = input.string(), out_text = output.string();
    const char* const argv[] = {kProgram.c_str(), mode.direction, in_text.c_str(), out_text.c_str(), "9",
                                mode.precision};
    StdoutCapture capture(stdout_path);
    return RunAndReport(ParseBatchArguments(6, argv).job, settings);
  }

  // Writes `input` to in.txt and converts it into out.txt.
  Outcome Convert(Mode mode, std::string_view input, const std::string& count = "9") {
    WriteBytes(in(), input);
    return RunWith({kProgram, mode.direction, in().string(), out().string(), count, mode.precision});
  }

  std::string Output() const { return ReadBytes(out()); }

  TempDir dir_;
};

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Visible(actual), Visible(expected))

// ---------------------------------------------------------------------------------------------------
// The three layouts, one hand-written fixture each (count 9)

TEST_F(BatchTest, FloatToHexFixture) {
  const std::string input =
      "-314.15926\n"
      "1\n"
      "0.5\n"
      "-2.5\n"
      "0.1\n"      // rounds up when narrowed
      "  12abc\n"  // leading blanks skipped, the rest ignored
      "1d2\n"      // 'd' is an exponent letter
      "-0\n"       // minus zero keeps its sign bit, prints without a sign
      "1e400\n"    // beyond the range: infinity in both patterns
      "abc\n"      // no number: 0, no error
      "\n";
  const std::string expected =
      ";\t\t-314.159260000;\t\tc073a28c5436b8fa;\t\tc39d1463;\r\n"
      ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n"
      ";\t\t0.500000000;\t\t3fe0000000000000;\t\t3f000000;\r\n"
      ";\t\t-2.500000000;\t\tc004000000000000;\t\tc0200000;\r\n"
      ";\t\t0.100000000;\t\t3fb999999999999a;\t\t3dcccccd;\r\n"
      ";\t\t12.000000000;\t\t4028000000000000;\t\t41400000;\r\n"
      ";\t\t100.000000000;\t\t4059000000000000;\t\t42c80000;\r\n"
      ";\t\t0.000000000;\t\t8000000000000000;\t\t80000000;\r\n"
      ";\t\t1.#INF00000;\t\t7ff0000000000000;\t\t7f800000;\r\n"
      ";\t\t0.000000000;\t\t0000000000000000;\t\t00000000;\r\n"
      ";\t\t0.000000000;\t\t0000000000000000;\t\t00000000;\r\n";
  const Outcome o = Convert(kFloatToHex, input);
  EXPECT_EQ(o.result, 0);
  EXPECT_BYTES(Output(), expected);
  EXPECT_EQ(o.stdout_text, CompleteRun(11));
  EXPECT_TRUE(o.boxes.empty());
}

TEST_F(BatchTest, SingleHexToFloatFixture) {
  const std::string input =
      "C39D1463\n"
      "3F800000\n"
      "3fc00000\n"  // lower case is read and echoed as it came
      "BF000000\n"
      "0x40490FDB\n"  // the single nearest to pi, widened exactly
      "42F6E979\n"    // 123.45600128173828125
      "00000001\n"    // the smallest subnormal, far below 9 decimals
      "80000000\n"
      "7F800000\n"
      "FF800000\n"
      "C39D1463  \n"  // trailing blanks belong to the token
      "zz\n";         // no hex digit: 0
  const std::string expected =
      "C39D1463;\t\t-314.159271240\r\n"
      "3F800000;\t\t1.000000000\r\n"
      "3fc00000;\t\t1.500000000\r\n"
      "BF000000;\t\t-0.500000000\r\n"
      "0x40490FDB;\t\t3.141592741\r\n"
      "42F6E979;\t\t123.456001282\r\n"
      "00000001;\t\t0.000000000\r\n"
      "80000000;\t\t0.000000000\r\n"
      "7F800000;\t\t1.#INF00000\r\n"
      "FF800000;\t\t-1.#INF00000\r\n"
      "C39D1463  ;\t\t-314.159271240\r\n"
      "zz;\t\t0.000000000\r\n";
  const Outcome o = Convert(kSingleHex, input);
  EXPECT_EQ(o.result, 0);
  EXPECT_BYTES(Output(), expected);
  EXPECT_EQ(o.stdout_text, CompleteRun(12));
}

TEST_F(BatchTest, DoubleHexToFloatFixture) {
  const std::string input =
      "C073A28C5436B8FA\n"
      "3FF0000000000000\n"
      "3ff8000000000000\n"
      "400921FB54442D18\n"  // pi; narrows to the single nearest to pi
      "3FF0000010000000\n"  // 1 + 2^-24: narrows (tie to even) to 1, the last field is still d
      "3FB999999999999A\n"
      "8000000000000000\n"
      "FFF0000000000000\n"
      "FFF8000000000000\n"
      "C39D1463\n"           // 8 bytes: the low word of a tiny subnormal
      "3FF000000000000 \n";  // 16 bytes with the blank: high 3FF00000, low "0000000 "
  const std::string expected =
      "C073A28C5436B8FA;\t\t-314.159260000;\t\tc39d1463;\t\t-314.159260000\r\n"
      "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n"
      "3ff8000000000000;\t\t1.500000000;\t\t3fc00000;\t\t1.500000000\r\n"
      "400921FB54442D18;\t\t3.141592654;\t\t40490fdb;\t\t3.141592654\r\n"
      "3FF0000010000000;\t\t1.000000060;\t\t3f800000;\t\t1.000000060\r\n"
      "3FB999999999999A;\t\t0.100000000;\t\t3dcccccd;\t\t0.100000000\r\n"
      "8000000000000000;\t\t0.000000000;\t\t80000000;\t\t0.000000000\r\n"
      "FFF0000000000000;\t\t-1.#INF00000;\t\tff800000;\t\t-1.#INF00000\r\n"
      "FFF8000000000000;\t\t-1.#IND00000;\t\tffc00000;\t\t-1.#IND00000\r\n"
      "C39D1463;\t\t0.000000000;\t\t00000000;\t\t0.000000000\r\n"
      "3FF000000000000 ;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n";
  const Outcome o = Convert(kDoubleHex, input);
  EXPECT_EQ(o.result, 0);
  EXPECT_BYTES(Output(), expected);
  EXPECT_EQ(o.stdout_text, CompleteRun(11));
}

// ---------------------------------------------------------------------------------------------------
// Arguments

TEST_F(BatchTest, DirectionAndPrecisionMatchOnlyTheWholeTextOne) {
  // One token that every layout reads differently: a decimal 3, the single 1.875, a tiny double.
  const std::string as_float = ";\t\t3.000000000;\t\t4008000000000000;\t\t40400000;\r\n";
  const std::string as_single = "3FF00000;\t\t1.875000000\r\n";
  const std::string as_double = "3FF00000;\t\t0.000000000;\t\t00000000;\t\t0.000000000\r\n";
  const struct {
    const char* direction;
    const char* precision;
    const std::string& output;
  } cases[] = {
      {"1", "1", as_double},
      {"1", "0", as_single},
      {"1", "01", as_single},
      {"1", " 1", as_single},
      {"1", "1 ", as_single},
      {"1", "", as_single},
      {"1", "11", as_single},
      // The precision is not consulted in this direction.
      {"0", "1", as_float},
      {"01", "1", as_float},
      {" 1", "1", as_float},
      {"1 ", "1", as_float},
      {"", "1", as_float},
      {"hex", "1", as_float},
      {"10", "1", as_float},
  };
  for (const auto& c : cases) {
    const Outcome o = Convert({c.direction, c.precision}, "3FF00000\n");
    EXPECT_EQ(o.result, 0);
    EXPECT_BYTES(Output(), c.output) << "direction \"" << c.direction << "\", precision \"" << c.precision << '"';
  }
}

TEST_F(BatchTest, TooFewArgumentsOpenNothing) {
  WriteBytes(in(), "1\n");
  const std::vector<std::string> args = {kProgram, "0", in().string(), out().string(), "9", "0"};
  for (const int argc : {0, 1, 5}) {
    const Outcome o = RunWith(args, argc);
    EXPECT_EQ(o.result, 1) << argc;
    EXPECT_EQ(o.stdout_text, kWelcome + "err input\n") << argc;
    EXPECT_FALSE(fs::exists(out())) << argc;
  }
}

TEST_F(BatchTest, ASeventhArgumentIsIgnored) {
  WriteBytes(in(), "1\n");
  const Outcome o = RunWith({kProgram, "0", in().string(), out().string(), "9", "0", "1"});
  EXPECT_EQ(o.result, 0);
  EXPECT_BYTES(Output(), ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n");
  EXPECT_EQ(o.stdout_text, CompleteRun(1));
}

TEST_F(BatchTest, DecimalsCount) {
  const struct {
    Mode mode;
    const char* count;
    const char* input;
    std::string output;
  } cases[] = {
      {kFloatToHex, "20", "0.1\n", ";\t\t0.10000000000000001000;\t\t3fb999999999999a;\t\t3dcccccd;\r\n"},
      {kFloatToHex, "2", "0.125\n", ";\t\t0.13;\t\t3fc0000000000000;\t\t3e000000;\r\n"},
      {kFloatToHex, "0", "2.5\n", ";\t\t3;\t\t4004000000000000;\t\t40200000;\r\n"},
      {kFloatToHex, "abc", "2.5\n", ";\t\t3;\t\t4004000000000000;\t\t40200000;\r\n"},
      {kFloatToHex, "3.9", "0.5\n", ";\t\t0.500;\t\t3fe0000000000000;\t\t3f000000;\r\n"},
      {kFloatToHex, "600", "0.5\n", ";\t\t0.5" + std::string(511, '0') + ";\t\t3fe0000000000000;\t\t3f000000;\r\n"},
      {kSingleHex, "3", "3fc00000\n", "3fc00000;\t\t1.500\r\n"},
      {kDoubleHex, "1", "C073A28C5436B8FA\n", "C073A28C5436B8FA;\t\t-314.2;\t\tc39d1463;\t\t-314.2\r\n"},
      // A negative count: every fixed-point field prints the count and 'f', the patterns stay.
      {kFloatToHex, "-5", "-314.15926\n", ";\t\t-5f;\t\tc073a28c5436b8fa;\t\tc39d1463;\r\n"},
      {kSingleHex, "-5", "C39D1463\n", "C39D1463;\t\t-5f\r\n"},
      {kDoubleHex, "-5", "C073A28C5436B8FA\n", "C073A28C5436B8FA;\t\t-5f;\t\tc39d1463;\t\t-5f\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Convert(c.mode, c.input, c.count);
    EXPECT_EQ(o.result, 0);
    EXPECT_BYTES(Output(), c.output) << "count \"" << c.count << "\", input " << Visible(c.input);
  }
}

// ---------------------------------------------------------------------------------------------------
// Lines: ends, blanks, lengths

TEST_F(BatchTest, LineEnds) {
  using namespace std::string_literals;
  const std::string one_two = "3F800000;\t\t1.000000000\r\n40000000;\t\t2.000000000\r\n";
  const struct {
    const char* what;
    Mode mode;
    std::string input;
    std::string output;
  } cases[] = {
      {"LF", kSingleHex, "3F800000\n40000000\n", one_two},
      {"CR LF", kSingleHex, "3F800000\r\n40000000\r\n", one_two},
      {"no line end after the last line", kSingleHex, "3F800000\n40000000", one_two},
      {"0x1A ends the input", kSingleHex,
       "3F800000\n40000000\x1A"
       "3F800000\n",
       one_two},
      {"0x1A at the start of a line", kSingleHex,
       "3F800000\n40000000\n\x1A"
       "3F800000\n",
       one_two},
      // A lone CR stays in the line: the token stops there and so does the hex parse.
      {"lone CR inside", kSingleHex, "3F800000\r40000000\n", "3F800000;\t\t1.000000000\r\n"},
      {"CR CR LF", kSingleHex, "3F800000\r\r\n", "3F800000;\t\t1.000000000\r\n"},
      // Before the number a CR is white space to the parse, yet it ends the token.
      {"lone CR first, hex", kSingleHex, "\r40000000\n", ";\t\t2.000000000\r\n"},
      {"lone CR first, decimal", kFloatToHex, "\r2.5\n", ";\t\t2.500000000;\t\t4004000000000000;\t\t40200000;\r\n"},
      // The token's 16 bytes are measured up to the CR.
      {"lone CR after 16 bytes", kDoubleHex, "3FF0000000000000\r123\n",
       "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n"},
      {"CR LF after 16 bytes", kDoubleHex, "3FF0000000000000\r\n",
       "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n"},
      // A NUL ends the token and the line's text.
      {"NUL inside", kSingleHex,
       "3F800000\0"
       "40000000\n"s,
       "3F800000;\t\t1.000000000\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Convert(c.mode, c.input);
    EXPECT_EQ(o.result, 0) << c.what;
    EXPECT_BYTES(Output(), c.output) << c.what;
  }
}

TEST_F(BatchTest, BlankLineConvertsAsZeroInEveryLayout) {
  const struct {
    Mode mode;
    const char* output;
  } cases[] = {
      {kFloatToHex, ";\t\t0.000000000;\t\t0000000000000000;\t\t00000000;\r\n"},
      {kSingleHex, ";\t\t0.000000000\r\n"},
      {kDoubleHex, ";\t\t0.000000000;\t\t00000000;\t\t0.000000000\r\n"},
  };
  for (const auto& c : cases) {
    for (const char* blank : {"\n", "\r\n"}) {
      const Outcome o = Convert(c.mode, blank);
      EXPECT_EQ(o.result, 0);
      EXPECT_BYTES(Output(), c.output) << Visible(blank);
      EXPECT_EQ(o.stdout_text, CompleteRun(1));
    }
  }
}

TEST_F(BatchTest, EmptyInputGivesAnEmptyOutput) {
  for (const Mode mode : {kFloatToHex, kSingleHex, kDoubleHex}) {
    for (const char* input : {"", "\x1A",
                              "\x1A"
                              "1\n"}) {
      WriteBytes(out(), "old\r\n");
      const Outcome o = Convert(mode, input);
      EXPECT_EQ(o.result, 0);
      EXPECT_TRUE(fs::exists(out()));
      EXPECT_BYTES(Output(), "");
      EXPECT_EQ(o.stdout_text, kWelcome + kEnd);
    }
  }
}

TEST_F(BatchTest, LinesLongerThanARead) {
  const std::string blanks_1014(1014, ' ');
  const struct {
    const char* what;
    std::string input;
    std::string output;
    int lines;
  } cases[] = {
      // 1500 bytes: the first read takes 1023 of them, the rest is a line of its own.
      {"1500 bytes", std::string(1015, ' ') + "3F800000" + "40000000" + std::string(469, ' ') + "\n",
       std::string(1015, ' ') + "3F800000;\t\t1.000000000\r\n" + "40000000" + std::string(469, ' ') +
           ";\t\t2.000000000\r\n",
       2},
      // 1022 bytes and the line feed fill one read exactly.
      {"1022 bytes", blanks_1014 + "3F800000\n", blanks_1014 + "3F800000;\t\t1.000000000\r\n", 1},
      {"1022 bytes, CR LF", blanks_1014 + "3F800000\r\n", blanks_1014 + "3F800000;\t\t1.000000000\r\n", 1},
      // 1023 bytes: the line feed is read alone, as a blank line.
      {"1023 bytes", " " + blanks_1014 + "3F800000\n",
       " " + blanks_1014 + "3F800000;\t\t1.000000000\r\n;\t\t0.000000000\r\n", 2},
  };
  for (const auto& c : cases) {
    const Outcome o = Convert(kSingleHex, c.input);
    EXPECT_EQ(o.result, 0) << c.what;
    EXPECT_BYTES(Output(), c.output) << c.what;
    EXPECT_EQ(o.stdout_text, CompleteRun(c.lines)) << c.what;
  }

  // In double precision the first 1023 bytes are a token far over 16 bytes: refused, and echoed as
  // read, without a line feed of its own.
  const std::string long_line = std::string(1100, '0') + "1\n";
  const Outcome o = Convert(kDoubleHex, "3FF0000000000000\n" + long_line);
  EXPECT_EQ(o.result, 1);
  EXPECT_BYTES(Output(), "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n");
  EXPECT_EQ(o.stdout_text, kWelcome + ReadLines(1, 2) + "Error double float Hex In:" + std::string(1023, '0') + "\n");
}

// A CR LF pair split by the reader's 64 KiB block reads as one LF, like any other: no blank line after
// it, and no CR left in the line (which only the echo of a refused double-precision line shows, since
// a token ends at a CR anyway).
// The longest lines of a layout, one after another, so that lines start all over the writer's block: a
// token of up to 1023 bytes with 512 decimals after it, laid out whole wherever the block ends.
TEST_F(BatchTest, LongestLinesFitTheirRoomAnywhereInTheWritersBlock) {
  std::string input, expected;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t blanks = static_cast<std::size_t>(i * 37 % 1016);
    const std::string token = std::string(blanks, ' ') + (i % 2 ? "7F7FFFFF" : "00000001");
    input += token + (i % 3 ? "\n" : "\r\n");
    expected += token + ";\t\t" + FormatFixed(i % 2 ? 3.4028234663852886e38 : 1.401298464324817e-45, 512) + "\r\n";
    // A token of 1023 bytes fills a read: its line end comes as a blank line of its own.
    if (token.size() == 1023) expected += ";\t\t" + FormatFixed(0.0, 512) + "\r\n";
  }
  const Outcome o = Convert(kSingleHex, input, "512");
  EXPECT_EQ(o.result, 0);
  const std::string output = Output();
  ASSERT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

TEST_F(BatchTest, CrLfAcrossTheReadersBlock) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  // "0.5\r\n" (5 bytes) then lines "1\r\n" (3 bytes): the 21844th of them has its CR as the last byte
  // of the first block and its LF as the first of the next.
  std::string decimals = "0.5\r\n";
  for (int i = 0; i < 21844; ++i) decimals += "1\r\n";
  ASSERT_EQ(decimals.substr(kBlock - 1, 2), "\r\n");
  for (int i = 0; i < 10; ++i) decimals += "2\r\n";
  std::string expected = ";\t\t0.500000000;\t\t3fe0000000000000;\t\t3f000000;\r\n";
  for (int i = 0; i < 21844; ++i) expected += ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n";
  for (int i = 0; i < 10; ++i) expected += ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n";
  const Outcome o = Convert(kFloatToHex, decimals);
  EXPECT_EQ(o.result, 0);
  const std::string output = Output();
  ASSERT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
  EXPECT_EQ(o.stdout_text, CompleteRun(1 + 21844 + 10));

  // A 16-byte first line, 3639 lines of 18 bytes, then a refused 17-byte token whose CR is the last byte
  // of the block: echoed as read, with its CR LF read as LF.
  std::string patterns = "3FF00000000000\r\n";
  for (int i = 0; i < 3639; ++i) patterns += "3FF0000000000000\r\n";
  patterns += "00000000000000001\r\n4000000000000000\r\n";
  ASSERT_EQ(patterns.substr(kBlock - 1 - 17, 19), "00000000000000001\r\n");
  std::string good = "3FF00000000000;\t\t0.000000000;\t\t00000000;\t\t0.000000000\r\n";
  for (int i = 0; i < 3639; ++i) good += "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n";
  const Outcome refused = Convert(kDoubleHex, patterns);
  EXPECT_EQ(refused.result, 1);
  EXPECT_TRUE(Output() == good);
  EXPECT_EQ(Visible(refused.stdout_text),
            Visible(kWelcome + ReadLines(1, 3641) + "Error double float Hex In:00000000000000001\n\n"));
}

// ---------------------------------------------------------------------------------------------------
// Stops

TEST_F(BatchTest, LineBeginningWithSemicolonStopsTheRun) {
  const std::string one_float = ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n";
  const std::string kept = "old contents\r\n";
  const struct {
    const char* what;
    Mode mode;
    const char* input;
    std::string output;  // what out.txt holds afterwards; it held `kept` before
    int lines_read;
  } cases[] = {
      {"after a good line", kFloatToHex, "1\n;x\n2\n", one_float, 1},
      // Refused before the output is touched: a file of this routine's own output given back by mistake.
      {"on the first line", kFloatToHex, ";\n1\n", kept, 0},
      {"in hex mode", kSingleHex, "3F800000\n;3F800000\n40000000\n", "3F800000;\t\t1.000000000\r\n", 1},
      {"in double mode", kDoubleHex, ";3FF0000000000000\n", kept, 0},
      {"after CR LF lines", kFloatToHex, "1\r\n;\r\n", one_float, 1},
  };
  for (const auto& c : cases) {
    WriteBytes(out(), kept);
    const Outcome o = Convert(c.mode, c.input);
    EXPECT_EQ(o.result, 0) << c.what;
    EXPECT_BYTES(Output(), c.output) << c.what;
    EXPECT_EQ(o.stdout_text, kWelcome + ReadLines(1, c.lines_read)) << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].owner, nullptr);
    EXPECT_EQ(o.boxes[0].text, kRefusedText);
    EXPECT_EQ(o.boxes[0].caption, kErrorCaption);
    EXPECT_EQ(o.boxes[0].type & platform::kMbTypeMask, platform::kMbOk);
  }
  // Nor is an output created for a refused first line.
  fs::remove(out());
  EXPECT_EQ(Convert(kFloatToHex, ";\n").result, 0);
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(BatchTest, OnlyTheFirstByteIsTestedForTheSemicolon) {
  const Outcome hex = Convert(kSingleHex, " ;3F800000\n");
  EXPECT_EQ(hex.result, 0);
  EXPECT_BYTES(Output(), " ;3F800000;\t\t0.000000000\r\n");
  const Outcome dec = Convert(kFloatToHex, "1;\n");
  EXPECT_EQ(dec.result, 0);
  EXPECT_BYTES(Output(), ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n");
  EXPECT_TRUE(hex.boxes.empty());
  EXPECT_TRUE(dec.boxes.empty());
}

TEST_F(BatchTest, FloatToHexOutputGivenBackAsInputIsRefused) {
  ASSERT_EQ(Convert(kFloatToHex, "-314.15926\n1\n").result, 0);
  const std::string first_output = Output();
  ASSERT_EQ(first_output.substr(0, 3), ";\t\t");
  // The realistic slip: the two paths swapped, so the values file is named as the output.
  const std::string values = "-314.15926\n1\n";
  WriteBytes(dir_ / "values.txt", values);
  for (const Mode mode : {kFloatToHex, kSingleHex, kDoubleHex}) {
    const Outcome o =
        RunWith({kProgram, mode.direction, out().string(), (dir_ / "values.txt").string(), "9", mode.precision});
    EXPECT_EQ(o.result, 0);
    EXPECT_BYTES(ReadBytes(dir_ / "values.txt"), values);
    EXPECT_BYTES(Output(), first_output);
    EXPECT_EQ(o.stdout_text, kWelcome);
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0].text, kRefusedText);
  }
}

TEST_F(BatchTest, OverLongDoublePatternStopsAfterTheGoodLines) {
  const std::string good =
      "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n"
      "4000000000000000;\t\t2.000000000;\t\t40000000;\t\t2.000000000\r\n";
  const struct {
    const char* what;
    std::string bad_line;  // as in the file
    std::string echoed;    // as read, in the diagnostic
  } cases[] = {
      {"17 digits", "3FF00000000000000\n", "3FF00000000000000\n"},
      {"16 digits and a blank", "3FF0000000000000 \n", "3FF0000000000000 \n"},
      {"17 digits, CR LF", "3FF00000000000000\r\n", "3FF00000000000000\n"},
      {"17 digits, the last line without a line end", "3FF00000000000000", "3FF00000000000000"},
  };
  for (const auto& c : cases) {
    // A good line after the bad one, unless the bad one is the last.
    const std::string after = c.bad_line.back() == '\n' ? "3FF0000000000000\n" : "";
    const Outcome o = Convert(kDoubleHex, "3FF0000000000000\n4000000000000000\n" + c.bad_line + after);
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_BYTES(Output(), good) << c.what;
    EXPECT_EQ(Visible(o.stdout_text),
              Visible(kWelcome + ReadLines(1, 3) + "Error double float Hex In:" + c.echoed + "\n"))
        << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].text, "\r\n双精度hex超过16字节!!!");
    EXPECT_EQ(o.boxes[0].caption, kErrorCaption);
    EXPECT_EQ(o.boxes[0].owner, nullptr);
  }
}

TEST_F(BatchTest, SeventeenBytesAreFineInTheOtherLayouts) {
  const Outcome single = Convert(kSingleHex, "3F80000000000000 \n");
  EXPECT_EQ(single.result, 0);
  // 3F80000000000000 is past FFFFFFFF: the parse holds FFFFFFFF, a negative NaN.
  EXPECT_BYTES(Output(), "3F80000000000000 ;\t\t-1.#QNAN0000\r\n");
  const Outcome dec = Convert(kFloatToHex, "00000000000000001\n");
  EXPECT_EQ(dec.result, 0);
  EXPECT_BYTES(Output(), ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n");
}

// ---------------------------------------------------------------------------------------------------
// Files that cannot be used

TEST_F(BatchTest, InputThatCannotBeOpenedLeavesTheOutputAsItWas) {
  const struct {
    const char* what;
    fs::path input;
  } cases[] = {
      {"missing", dir_ / "missing.txt"},
      {"a folder", dir_.path()},
  };
  for (const auto& c : cases) {
    WriteBytes(out(), "old contents\r\n");
    const Outcome o = RunWith({kProgram, "0", c.input.string(), out().string(), "9", "0"});
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_EQ(o.stdout_text, kWelcome + "open input file failed\n") << c.what;
    EXPECT_BYTES(Output(), "old contents\r\n") << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].text, "\r\n打开输入文件失败!!!") << c.what;
    EXPECT_EQ(o.boxes[0].caption, kErrorCaption) << c.what;
  }
  fs::remove(out());
  EXPECT_EQ(RunWith({kProgram, "0", (dir_ / "missing.txt").string(), out().string(), "9", "0"}).result, 1);
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(BatchTest, OutputThatCannotBeCreated) {
  WriteBytes(in(), "1\n");
  fs::create_directory(dir_ / "folder");
  const struct {
    const char* what;
    fs::path input;
    fs::path output;
    std::string said;
    std::string box;
  } cases[] = {
      {"in a missing folder", in(), dir_ / "missing" / "out.txt", "create output file failed\n",
       "\r\n创建输出文件失败!!!"},
      {"a folder", in(), dir_ / "folder", "create output file failed\n", "\r\n创建输出文件失败!!!"},
      // The input is looked at first, so its failure is the one reported.
      {"input missing too", dir_ / "missing.txt", dir_ / "missing" / "out.txt", "open input file failed\n",
       "\r\n打开输入文件失败!!!"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunWith({kProgram, "0", c.input.string(), c.output.string(), "9", "0"});
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_EQ(o.stdout_text, kWelcome + c.said) << c.what;
    EXPECT_FALSE(fs::is_regular_file(c.output)) << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].text, c.box) << c.what;
  }
  EXPECT_EQ(ReadBytes(in()), "1\n");
}

TEST_F(BatchTest, SameFileAsInputAndOutputIsRefusedUntouched) {
  const std::string data = "-314.15926\n1\n";
  const fs::path real = dir_ / "data.txt";
  fs::create_directory(dir_ / "sub");
  const struct {
    const char* what;
    fs::path output;
    void (*make)(const fs::path& real, const fs::path& other);
  } cases[] = {
      {"the same text", real, nullptr},
      {"through ./", dir_ / "." / "data.txt", nullptr},
      {"through a folder and ..", dir_ / "sub" / ".." / "data.txt", nullptr},
      {"a hard link", dir_ / "hard.txt", [](const fs::path& r, const fs::path& o) { fs::create_hard_link(r, o); }},
      {"a symbolic link", dir_ / "soft.txt", [](const fs::path& r, const fs::path& o) { fs::create_symlink(r, o); }},
  };
  for (const auto& c : cases) {
    WriteBytes(real, data);
    if (c.make) c.make(real, c.output);
    const Outcome o = RunWith({kProgram, "0", real.string(), c.output.string(), "9", "0"});
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_EQ(ReadBytes(real), data) << c.what;
    // A diagnostic line of its own, and no line converted.
    EXPECT_EQ(o.stdout_text, kWelcome + "input and output are the same file\n") << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].owner, nullptr) << c.what;
    EXPECT_EQ(o.boxes[0].caption, kErrorCaption) << c.what;
    EXPECT_EQ(o.boxes[0].text, "\r\n输入文件和输出文件是同一个文件!!!") << c.what;
    if (c.make) fs::remove(c.output);
  }
}

TEST_F(BatchTest, SameNameInAnotherFolderIsAnotherFile) {
  fs::create_directory(dir_ / "a");
  fs::create_directory(dir_ / "b");
  WriteBytes(dir_ / "a" / "data.txt", "1\n");
  WriteBytes(dir_ / "b" / "data.txt", "1\n");
  const Outcome o =
      RunWith({kProgram, "0", (dir_ / "a" / "data.txt").string(), (dir_ / "b" / "data.txt").string(), "9", "0"});
  EXPECT_EQ(o.result, 0);
  EXPECT_BYTES(ReadBytes(dir_ / "b" / "data.txt"), ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n");
  EXPECT_TRUE(o.boxes.empty());
}

TEST_F(BatchTest, RunsOneAfterAnotherShareNothing) {
  // The working storage is static: a run that stopped early must leave nothing to the next one.
  const Outcome stopped = Convert(kDoubleHex, "3FF0000000000000\n3FF00000000000000\n4000000000000000\n");
  ASSERT_EQ(stopped.result, 1);
  const Outcome next = Convert(kDoubleHex, "4000000000000000\n");
  EXPECT_EQ(next.result, 0);
  EXPECT_BYTES(Output(), "4000000000000000;\t\t2.000000000;\t\t40000000;\t\t2.000000000\r\n");
  EXPECT_EQ(next.stdout_text, CompleteRun(1));
}

// ---------------------------------------------------------------------------------------------------
// Failures of the system: none is ever taken for the end of the input or for success

// The input "1\n" .. "N\n", and what float to hex makes of each line.
std::string Numbers(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

// Makes the streams' system calls fail once `budget` bytes have passed, with `error`. Restores the
// system's own calls at the end of its scope.
class FailingCalls {
 public:
  enum class Side { kRead, kWrite };
  FailingCalls(Side side, std::size_t budget, int error) : saved_(platform::CurrentTextFileCalls()) {
    state_ = {budget, error};
    auto& calls = platform::CurrentTextFileCalls();
    if (side == Side::kRead) {
      calls.read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
        if (state_.budget == 0) return Fail();
        const ssize_t got = ::read(fd, buffer, std::min(size, state_.budget));
        if (got > 0) state_.budget -= static_cast<std::size_t>(got);
        return got;
      };
    } else {
      calls.write = [](int fd, const void* buffer, std::size_t size) -> ssize_t {
        if (state_.budget == 0) return Fail();
        const ssize_t wrote = ::write(fd, buffer, std::min(size, state_.budget));
        if (wrote > 0) state_.budget -= static_cast<std::size_t>(wrote);
        return wrote;
      };
    }
  }
  ~FailingCalls() { platform::CurrentTextFileCalls() = saved_; }
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

 private:
  struct State {
    std::size_t budget;
    int error;
  };
  static ssize_t Fail() {
    errno = state_.error;
    return -1;
  }
  static inline State state_{};
  platform::TextFileCalls saved_;
};

TEST_F(BatchTest, ReadFailuresStopTheRunAndKeepTheLinesBefore) {
  const std::string kept = "old contents\r\n";
  const std::string two_lines =
      ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n"
      ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n";
  const struct {
    const char* what;
    std::string input_path;  // "" for in.txt
    std::size_t budget;      // bytes read before the failure (SIZE_MAX: no planted failure)
    std::string said;
    std::string output;
  } cases[] = {
      // Before the output is touched: it stays as it was.
      {"the first read", "", 0, "", kept},
      {"a device that fails at once", "/proc/self/mem", SIZE_MAX, "", kept},
      // In the middle of the third line: that half line is not converted.
      {"after two lines", "", 5, ReadLines(1, 2), two_lines},
  };
  for (const auto& c : cases) {
    WriteBytes(in(), "1\n2\n33\n4\n");
    WriteBytes(out(), kept);
    Outcome o;
    {
      std::optional<FailingCalls> failing;
      if (c.budget != SIZE_MAX) failing.emplace(FailingCalls::Side::kRead, c.budget, EIO);
      o = RunWith({kProgram, "0", c.input_path.empty() ? in().string() : c.input_path, out().string(), "9", "0"});
    }
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_EQ(o.stdout_text, kWelcome + c.said + "read input file failed\n") << c.what;
    EXPECT_BYTES(Output(), c.output) << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].text, "\r\n读取输入文件失败!!!") << c.what;
    EXPECT_EQ(o.boxes[0].caption, kErrorCaption) << c.what;
  }
}

TEST_F(BatchTest, WriteFailuresStopTheRunAndKeepWhatReachedTheFile) {
  // Enough lines to fill the writer's buffer several times over.
  constexpr int kLines = 40000;
  const std::string input = Numbers(kLines);
  WriteBytes(in(), input);
  ASSERT_EQ(Convert(kFloatToHex, input).result, 0);
  const std::string whole = Output();
  ASSERT_GT(whole.size(), 4 * platform::TextFileWriter::kBlockSize);

  const auto file_size_limit = [](std::size_t bytes) {
    // Without the signal's default action (ending the process) the write reports EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return saved;
  };

  const struct {
    const char* what;
    std::size_t kept;  // bytes of the whole output that stay in the file
    bool planted;      // by the failing write, else by a file size limit
  } cases[] = {
      {"a disk that fills up", 100000, true},
      {"a disk full from the start", 0, true},
      // The limit holds for this process's other files too, the captured progress lines among them:
      // it is set above what those reach before the failure is seen, up to two batches of lines on.
      {"a file size limit", 1000001, false},
  };
  for (const auto& c : cases) {
    Outcome o;
    if (c.planted) {
      FailingCalls failing(FailingCalls::Side::kWrite, c.kept, ENOSPC);
      o = RunWith({kProgram, "0", in().string(), out().string(), "9", "0"});
    } else {
      const rlimit saved = file_size_limit(c.kept);
      o = RunWith({kProgram, "0", in().string(), out().string(), "9", "0"});
      ::setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_TRUE(Output() == whole.substr(0, c.kept)) << c.what << ": " << Output().size() << " bytes";
    // Stopped at the first block that failed, long before the end.
    ASSERT_TRUE(o.stdout_text.ends_with("...\nwrite output file failed\n")) << c.what;
    EXPECT_EQ(o.stdout_text.find("read one line :" + std::to_string(kLines) + "..."), std::string::npos) << c.what;
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_EQ(o.boxes[0].text, "\r\n写入输出文件失败!!!") << c.what;
  }

  // A device that takes nothing; the failure shows at the close, after the last line was read.
  WriteBytes(in(), "1\n2\n");
  const Outcome full = RunWith({kProgram, "0", in().string(), "/dev/full", "9", "0"});
  EXPECT_EQ(full.result, 1);
  EXPECT_EQ(full.stdout_text, kWelcome + ReadLines(1, 2) + "write output file failed\n");
  ASSERT_EQ(full.boxes.size(), 1u);
  EXPECT_EQ(full.boxes[0].text, "\r\n写入输出文件失败!!!");
}

// What the typed job reports: the status, whether the output was created and what reached it, the
// system's reason, and what it told its listener on the way.
class Recorder final : public BatchListener {
 public:
  void OnStart(std::uint64_t input_size) override { size = input_size; }
  bool OnLine(std::uint64_t number, std::uint64_t input_position) override {
    lines.push_back(number);
    positions.push_back(input_position);
    return number != stop_at;
  }
  void OnDoubleTokenTooLong(std::string_view line) override { too_long = line; }

  std::uint64_t stop_at = 0;
  std::uint64_t size = 0;
  std::vector<std::uint64_t> lines;
  std::vector<std::uint64_t> positions;
  std::string too_long;
};

TEST_F(BatchTest, TypedJobReportsStatusOutputAndReason) {
  const struct {
    const char* what;
    BatchDirection direction;
    const char* input;        // written to in.txt
    std::string input_path;   // "" for in.txt
    std::string output_path;  // "" for out.txt
    std::uint64_t stop_at;
    BatchStatus status;
    bool created;
    std::uint64_t converted;
    int error;
    bool wrote;
  } cases[] = {
      {"done", BatchDirection::kFloatToHex, "1\n2\n", "", "", 0, BatchStatus::kDone, true, 2, 0, true},
      {"an empty input", BatchDirection::kFloatToHex, "", "", "", 0, BatchStatus::kDone, true, 0, 0, true},
      {"';' first", BatchDirection::kFloatToHex, ";\n", "", "", 0, BatchStatus::kRefusedLine, false, 0, 0, false},
      {"';' later", BatchDirection::kFloatToHex, "1\n;\n", "", "", 0, BatchStatus::kRefusedLine, true, 1, 0, true},
      {"too long first", BatchDirection::kDoubleHexToFloat, "00000000000000001\n", "", "", 0,
       BatchStatus::kDoubleTokenTooLong, true, 0, 0, false},
      {"too long later", BatchDirection::kDoubleHexToFloat, "1\n00000000000000001\n", "", "", 0,
       BatchStatus::kDoubleTokenTooLong, true, 1, 0, true},
      {"no input", BatchDirection::kFloatToHex, "", "missing.txt", "", 0, BatchStatus::kInputNotOpened, false, 0,
       ENOENT, false},
      {"a folder as input", BatchDirection::kFloatToHex, "", ".", "", 0, BatchStatus::kInputNotOpened, false, 0, EISDIR,
       false},
      {"unreadable", BatchDirection::kFloatToHex, "", "/proc/self/mem", "", 0, BatchStatus::kReadFailed, false, 0, EIO,
       false},
      {"no output", BatchDirection::kFloatToHex, "1\n", "", "no/out.txt", 0, BatchStatus::kOutputNotCreated, false, 0,
       ENOENT, false},
      {"a full disk", BatchDirection::kFloatToHex, "1\n", "", "/dev/full", 0, BatchStatus::kWriteFailed, true, 1,
       ENOSPC, false},
      {"the same file", BatchDirection::kFloatToHex, "1\n", "", "in.txt", 0, BatchStatus::kSameFile, false, 0, 0,
       false},
      {"stopped by the listener", BatchDirection::kFloatToHex, "1\n2\n3\n", "", "", 2, BatchStatus::kStopped, true, 1,
       0, true},
  };
  for (const auto& c : cases) {
    WriteBytes(in(), c.input);
    fs::remove(out());
    const auto path = [&](const std::string& given, const fs::path& fallback) {
      if (given.empty()) return fallback.string();
      return given.front() == '/' ? given : (dir_ / given).string();
    };
    const std::string input = path(c.input_path, in()), output = path(c.output_path, out());
    Recorder recorder;
    recorder.stop_at = c.stop_at;
    const BatchOutcome got = RunBatchJob({c.direction, input.c_str(), output.c_str(), 9}, recorder);
    EXPECT_EQ(got.status, c.status) << c.what;
    EXPECT_EQ(got.output_created, c.created) << c.what;
    EXPECT_EQ(got.lines_converted, c.converted) << c.what;
    EXPECT_EQ(got.system_error, c.error) << c.what;
    EXPECT_EQ(got.WroteOutput(), c.wrote) << c.what;
    if (c.output_path.empty()) {
      EXPECT_EQ(fs::exists(out()), c.created) << c.what;
    }
  }
}

TEST_F(BatchTest, ListenerHearsTheSizeEachLineWithItsPositionAndTheTooLongLine) {
  WriteBytes(in(), "1\r\n22\n\n333");
  Recorder recorder;
  const std::string input = in().string(), output = out().string();
  EXPECT_EQ(RunBatchJob({BatchDirection::kFloatToHex, input.c_str(), output.c_str(), 9}, recorder).status,
            BatchStatus::kDone);
  EXPECT_EQ(recorder.size, 10u);
  EXPECT_EQ(recorder.lines, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(recorder.positions, (std::vector<std::uint64_t>{3, 6, 7, 10}));

  WriteBytes(in(), "1\n12345678901234567\r\n2\n");
  Recorder again;
  EXPECT_EQ(RunBatchJob({BatchDirection::kDoubleHexToFloat, input.c_str(), output.c_str(), 9}, again).status,
            BatchStatus::kDoubleTokenTooLong);
  EXPECT_EQ(again.too_long, "12345678901234567\n");
}

// Holds this thread, and the threads it makes, to the first processor it may run on, while it lives.
class OneProcessor {
 public:
  OneProcessor() {
    CPU_ZERO(&saved_);
    ::sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int i = 0; i < CPU_SETSIZE; ++i) {
      if (CPU_ISSET(i, &saved_)) {
        CPU_SET(i, &one);
        break;
      }
    }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { ::sched_setaffinity(0, sizeof saved_, &saved_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t saved_;
};

// Float to hex converts a long input a batch of lines at a time, on two threads where it may. Whole
// runs, and runs stopped on either side of a batch's edge, give what a line at a time would: the lines
// before the stop, each as the layout writes it, and the count of them.
TEST_F(BatchTest, LongFloatToHexRunsStopWhereALineAtATimeWould) {
  constexpr int kLines = 3 * 4096 + 100;
  // The output line of the whole number i, and of the lines from..to.
  const auto line_of = [](int i) {
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016llx;\t\t%08x",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(static_cast<double>(i))),
                  static_cast<unsigned>(std::bit_cast<std::uint32_t>(static_cast<float>(i))));
    return ";\t\t" + std::to_string(i) + ".000000000;\t\t" + hex + ";\r\n";
  };
  const auto lines_of = [&](int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += line_of(i);
    return text;
  };
  const std::string numbers = Numbers(kLines);
  // The input with line `number` made ';'.
  const auto refusing_at = [&](int number) {
    const std::string before = Numbers(number - 1);
    return before + ";\n" + numbers.substr(Numbers(number).size());
  };

  const struct {
    const char* what;
    std::string input;
    std::uint64_t stop_at;  // the listener's
    BatchStatus status;
    int converted;
  } cases[] = {
      {"the whole input", numbers, 0, BatchStatus::kDone, kLines},
      {"stopped at a batch's last line", numbers, 4096, BatchStatus::kStopped, 4095},
      {"stopped at a batch's first line", numbers, 4097, BatchStatus::kStopped, 4096},
      {"stopped in the third batch", numbers, 8193, BatchStatus::kStopped, 8192},
      {"refused at a batch's last line", refusing_at(8192), 0, BatchStatus::kRefusedLine, 8191},
      {"refused in the last batch", refusing_at(kLines), 0, BatchStatus::kRefusedLine, kLines - 1},
  };
  const std::string input = in().string(), output = out().string();
  // Both ways: on two threads, and with the process held to one processor, on this thread alone.
  for (const bool one_processor : {false, true}) {
    SCOPED_TRACE(one_processor ? "one processor" : "every processor");
    std::optional<OneProcessor> held;
    if (one_processor) {
      held.emplace();
      ASSERT_EQ(platform::ProcessorsAvailable(), 1);
    }
    for (const auto& c : cases) {
      WriteBytes(in(), c.input);
      Recorder recorder;
      recorder.stop_at = c.stop_at;
      const BatchOutcome got = RunBatchJob({BatchDirection::kFloatToHex, input.c_str(), output.c_str(), 9}, recorder);
      EXPECT_EQ(got.status, c.status) << c.what;
      EXPECT_EQ(got.lines_converted, static_cast<std::uint64_t>(c.converted)) << c.what;
      const std::string expected = lines_of(1, c.converted);
      EXPECT_EQ(got.output_bytes, expected.size()) << c.what;
      EXPECT_TRUE(Output() == expected) << c.what << ": " << Output().size() << " bytes";
    }

    // A read that fails in the middle of line 10,001: the lines before it are converted.
    WriteBytes(in(), numbers);
    {
      FailingCalls failing(FailingCalls::Side::kRead, Numbers(10000).size() + 2, EIO);
      Recorder recorder;
      const BatchOutcome got = RunBatchJob({BatchDirection::kFloatToHex, input.c_str(), output.c_str(), 9}, recorder);
      EXPECT_EQ(got.status, BatchStatus::kReadFailed);
      EXPECT_EQ(got.system_error, EIO);
      EXPECT_EQ(got.lines_converted, 10000u);
      EXPECT_TRUE(Output() == lines_of(1, 10000)) << Output().size() << " bytes";
    }

    // A disk that fills up within the second block written: what reached the file stays, and the lines
    // counted converted are those that went into the two blocks, however far the reading had got.
    const std::size_t kept = platform::TextFileWriter::kBlockSize + 1000;
    {
      FailingCalls failing(FailingCalls::Side::kWrite, kept, ENOSPC);
      Recorder recorder;
      const BatchOutcome got = RunBatchJob({BatchDirection::kFloatToHex, input.c_str(), output.c_str(), 9}, recorder);
      EXPECT_EQ(got.status, BatchStatus::kWriteFailed);
      EXPECT_EQ(got.system_error, ENOSPC);
      EXPECT_EQ(got.output_bytes, kept);
      EXPECT_TRUE(Output() == lines_of(1, kLines).substr(0, kept)) << Output().size() << " bytes";
      const auto converted = static_cast<int>(got.lines_converted);
      EXPECT_GE(lines_of(1, converted).size(), kept);
      EXPECT_LE(lines_of(1, converted).size(), 2 * platform::TextFileWriter::kBlockSize);
      // Each block is written once it has no room for the longest line, about 2 KB.
      EXPECT_GT(lines_of(1, converted).size(), 2 * (platform::TextFileWriter::kBlockSize - 2048))
          << "the second block was full when its write failed";
    }
  }
}

// Long runs of hex patterns go to the second thread in batches, lines of the usual shape (the
// pattern's digits and a line feed) and lines of any other alike, and write what a line at a time
// writes: the same input on one processor is the measure.
TEST_F(BatchTest, LongHexRunsGiveWhatALineAtATimeGives) {
  constexpr int kLines = 3 * 4096 + 100;
  const struct {
    Mode mode;
    BatchDirection direction;
    int digits;
  } modes[] = {{kSingleHex, BatchDirection::kSingleHexToFloat, 8}, {kDoubleHex, BatchDirection::kDoubleHexToFloat, 16}};
  const std::string input = in().string(), output = out().string();
  for (const auto& m : modes) {
    SCOPED_TRACE(m.digits);
    // Patterns of every kind, in both cases: line i's is the low bits of a 64-bit hash of i.
    std::vector<std::string> lines;
    for (int i = 1; i <= kLines; ++i) {
      const std::uint64_t bits = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15u;
      char hex[17];
      std::snprintf(hex, sizeof hex, i % 3 == 0 ? "%016llX" : "%016llx", static_cast<unsigned long long>(bits));
      lines.push_back(std::string(hex + 16 - m.digits) + "\n");
    }
    const auto joined = [&](std::vector<std::string> with) {
      std::string text;
      for (const auto& line : with) text += line;
      return text;
    };
    const auto replaced = [&](int number, std::string by) {
      std::vector<std::string> with = lines;
      with[static_cast<std::size_t>(number - 1)] = std::move(by);
      return joined(with);
    };
    // What a line at a time makes of `text`.
    const auto line_at_a_time = [&](const std::string& text) {
      OneProcessor held;
      WriteBytes(in(), text);
      Recorder recorder;
      const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
      return std::pair{got, Output()};
    };
    std::string odd_line = std::string(static_cast<std::size_t>(m.digits + 1), '1') + "\n";  // one digit too many
    // Every line with blanks after its pattern, 64 bytes in all: tokens too long to go in a batch's
    // line (in double precision, too long for the layout).
    std::vector<std::string> padded = lines;
    for (std::string& line : padded) line.insert(line.size() - 1, 64 - line.size(), ' ');
    // Every seventh line one digit short.
    std::vector<std::string> mixed = lines;
    for (std::size_t i = 6; i < mixed.size(); i += 7) mixed[i].erase(0, 1);
    const struct {
      const char* what;
      std::string input;
    } cases[] = {
        {"every line of the usual shape", joined(lines)},
        {"a line of another shape in the second batch", replaced(5000, "1f\n")},
        {"a line that is no pattern at a batch's edge", replaced(8193, "xyz\n")},
        {"an over-long line in the third batch", replaced(9000, odd_line)},
        {"a last line without its line feed", joined(lines) + "ABC"},
        {"a refused line at a batch's last line", replaced(8192, ";\n")},
        {"long tokens, many batches' worth", joined(padded)},
        {"every seventh line of another shape", joined(mixed)},
    };
    for (const auto& c : cases) {
      const auto [expected, expected_text] = line_at_a_time(c.input);
      WriteBytes(in(), c.input);
      Recorder recorder;
      const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
      EXPECT_EQ(got.status, expected.status) << c.what;
      EXPECT_EQ(got.lines_converted, expected.lines_converted) << c.what;
      EXPECT_EQ(got.output_bytes, expected.output_bytes) << c.what;
      EXPECT_TRUE(Output() == expected_text) << c.what << ": " << Output().size() << " bytes";
      EXPECT_EQ(recorder.lines.size(), expected.lines_converted + (got.status == BatchStatus::kDone ? 0 : 1) -
                                           (got.status == BatchStatus::kRefusedLine ? 1 : 0))
          << c.what;
    }
    // A disk that fills up within the second block written: the same count of converted lines, and the
    // same bytes kept, whichever way the lines went. (In double precision the long tokens stop the run
    // at its first line.)
    std::vector<std::string> failing_inputs = {joined(mixed)};
    if (m.direction == BatchDirection::kSingleHexToFloat) failing_inputs.push_back(joined(padded));
    for (const std::string& text : failing_inputs) {
      const std::size_t kept = platform::TextFileWriter::kBlockSize + 1000;
      const auto failing_run = [&] {
        FailingCalls failing(FailingCalls::Side::kWrite, kept, ENOSPC);
        return line_at_a_time(text);
      };
      const auto expected = failing_run();
      ASSERT_EQ(expected.first.status, BatchStatus::kWriteFailed);
      WriteBytes(in(), text);
      FailingCalls failing(FailingCalls::Side::kWrite, kept, ENOSPC);
      Recorder recorder;
      const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
      EXPECT_EQ(got.status, expected.first.status);
      EXPECT_EQ(got.lines_converted, expected.first.lines_converted);
      EXPECT_EQ(got.output_bytes, expected.first.output_bytes);
      EXPECT_TRUE(Output() == expected.second);
    }

    // Stops on either side of a batch's edge, on two threads and on one.
    const auto whole = line_at_a_time(joined(lines));
    ASSERT_EQ(whole.first.lines_converted, std::uint64_t{kLines});
    const std::string& whole_text = whole.second;
    const auto first_lines = [&](int count) {
      std::size_t end = 0;
      for (int i = 0; i < count; ++i) end = whole_text.find('\n', end) + 1;
      return whole_text.substr(0, end);
    };
    for (const bool one_processor : {false, true}) {
      SCOPED_TRACE(one_processor ? "one processor" : "every processor");
      std::optional<OneProcessor> held;
      if (one_processor) held.emplace();
      WriteBytes(in(), joined(lines));
      for (const std::uint64_t stop_at : {4096u, 4097u, 8193u}) {
        Recorder recorder;
        recorder.stop_at = stop_at;
        const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
        EXPECT_EQ(got.status, BatchStatus::kStopped) << stop_at;
        EXPECT_EQ(got.lines_converted, stop_at - 1) << stop_at;
        EXPECT_TRUE(Output() == first_lines(static_cast<int>(stop_at - 1))) << stop_at;
      }
      {
        FailingCalls failing(FailingCalls::Side::kRead, Numbers(0).size() + 10000 * lines[0].size() + 2, EIO);
        Recorder recorder;
        const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
        EXPECT_EQ(got.status, BatchStatus::kReadFailed);
        EXPECT_EQ(got.lines_converted, 10000u);
        EXPECT_TRUE(Output() == first_lines(10000));
      }
      {
        const std::size_t kept = platform::TextFileWriter::kBlockSize + 1000;
        FailingCalls failing(FailingCalls::Side::kWrite, kept, ENOSPC);
        Recorder recorder;
        const BatchOutcome got = RunBatchJob({m.direction, input.c_str(), output.c_str(), 9}, recorder);
        EXPECT_EQ(got.status, BatchStatus::kWriteFailed);
        EXPECT_TRUE(Output() == whole_text.substr(0, kept)) << Output().size() << " bytes";
        // The lines counted converted are those that went into the two blocks: all of them when the
        // second is written at the end, else as many as filled it.
        const auto converted = static_cast<int>(got.lines_converted);
        EXPECT_GE(first_lines(converted).size(), kept);
        EXPECT_LE(first_lines(converted).size(), 2 * platform::TextFileWriter::kBlockSize);
        if (converted < kLines) {
          EXPECT_GT(first_lines(converted).size(), 2 * (platform::TextFileWriter::kBlockSize - 2048));
        }
      }
    }
  }
}

// A write that fails in the writer's first block, the block's last line being the last of a batch, the
// one before it or the one after: on two threads the run stops where a line at a time stops, with the
// same status, count of converted lines, output and diagnostics. (Only the progress may run ahead.) The
// lines are powers of ten, made longer from the first line on until the block ends where it should;
// where it ends is found by runs that fail at the first write.
TEST_F(BatchTest, WriteFailuresAtABatchEdgeStopWhereALineAtATimeStops) {
  constexpr int kBatch = 4096;
  constexpr int kLines = 3 * kBatch;
  const struct {
    Mode mode;
    BatchDirection direction;
    const char* count;                  // short enough lines that the first block holds more than a batch of them
    int most_digits;                    // the largest exponent whose power of ten the layout holds exactly
    std::string (*line)(int exponent);  // the input line of 10^exponent
  } modes[] = {
      {kFloatToHex, BatchDirection::kFloatToHex, "20", 14, [](int e) { return "1e" + std::to_string(e) + "\n"; }},
      {kSingleHex, BatchDirection::kSingleHexToFloat, "40", 10,
       [](int e) {
         char hex[16];
         std::snprintf(hex, sizeof hex, "%08X\n", std::bit_cast<std::uint32_t>(std::stof("1e" + std::to_string(e))));
         return std::string(hex);
       }},
      {kDoubleHex, BatchDirection::kDoubleHexToFloat, "9", 22,
       [](int e) {
         char hex[24];
         std::snprintf(
             hex, sizeof hex, "%016llX\n",
             static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(std::stod("1e" + std::to_string(e)))));
         return std::string(hex);
       }},
  };
  const std::string input = in().string(), output = out().string();
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode.precision + std::string(m.direction == BatchDirection::kFloatToHex ? " float" : " hex"));
    // kLines lines of 1, the first ones made `extra` digits longer in all, most_digits at most each.
    const auto lengthened = [&](int extra) {
      std::string text;
      for (int i = 0; i < kLines; ++i) {
        const int digits = std::min(extra, m.most_digits);
        extra -= digits;
        text += m.line(digits);
      }
      return text;
    };
    const auto run = [&](const std::string& text, std::size_t budget) {
      WriteBytes(in(), text);
      FailingCalls failing(FailingCalls::Side::kWrite, budget, ENOSPC);
      Recorder recorder;
      const BatchOutcome got =
          RunBatchJob({m.direction, input.c_str(), output.c_str(), static_cast<Count>(std::stoi(m.count))}, recorder);
      return std::pair{got, Output()};
    };
    // The fewest extra digits that end the first block at line `last` or before.
    const auto ending_at = [&](int last) {
      OneProcessor held;
      int low = 0, high = m.most_digits * (kBatch - 2);
      EXPECT_LE(run(lengthened(high), 0).first.lines_converted, std::uint64_t(last));
      while (low < high) {
        const int mid = (low + high) / 2;
        if (run(lengthened(mid), 0).first.lines_converted <= std::uint64_t(last)) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
      return lengthened(low);
    };
    for (const int last : {kBatch - 1, kBatch, kBatch + 1}) {
      const std::string text = ending_at(last);
      for (const std::size_t budget : {std::size_t{0}, std::size_t{1000}}) {
        SCOPED_TRACE(std::to_string(last) + " lines in the block, " + std::to_string(budget) + " bytes written");
        std::pair<BatchOutcome, std::string> alone, two;
        Outcome said_alone, said_two;
        {
          OneProcessor held;
          alone = run(text, budget);
          FailingCalls failing(FailingCalls::Side::kWrite, budget, ENOSPC);
          said_alone = RunWith({kProgram, m.mode.direction, input, output, m.count, m.mode.precision});
        }
        two = run(text, budget);
        {
          FailingCalls failing(FailingCalls::Side::kWrite, budget, ENOSPC);
          said_two = RunWith({kProgram, m.mode.direction, input, output, m.count, m.mode.precision});
        }
        ASSERT_EQ(alone.first.lines_converted, std::uint64_t(last)) << "the block ends where it was made to";
        EXPECT_EQ(alone.first.status, BatchStatus::kWriteFailed);
        EXPECT_EQ(alone.first.output_bytes, budget);
        EXPECT_EQ(two.first.status, alone.first.status);
        EXPECT_EQ(two.first.lines_converted, alone.first.lines_converted);
        EXPECT_EQ(two.first.output_bytes, alone.first.output_bytes);
        EXPECT_EQ(two.first.system_error, alone.first.system_error);
        EXPECT_TRUE(two.second == alone.second);
        // What is said, less the progress: the welcome line, the failure's line, the box.
        const auto without_progress = [](const std::string& said) {
          std::string kept;
          for (std::size_t at = 0; at < said.size();) {
            const std::size_t end = said.find('\n', at) + 1;
            if (said.compare(at, 15, "read one line :") != 0) kept += said.substr(at, end - at);
            at = end;
          }
          return kept;
        };
        EXPECT_TRUE(said_alone.stdout_text.ends_with(ReadLines(last + 1, last + 1) + "write output file failed\n"));
        EXPECT_EQ(without_progress(said_two.stdout_text), without_progress(said_alone.stdout_text));
        EXPECT_EQ(said_two.result, said_alone.result);
        ASSERT_EQ(said_alone.boxes.size(), 1u);
        ASSERT_EQ(said_two.boxes.size(), 1u);
        EXPECT_EQ(said_two.boxes[0].text, said_alone.boxes[0].text);
      }
    }
  }
}

TEST_F(BatchTest, StandardOutputThatFailsStopsTheRunOnlyWhenAskedTo) {
  constexpr int kLines = 20000;
  WriteBytes(in(), Numbers(kLines));
  BatchSettings settings;
  settings.stop_when_standard_output_fails = true;
  const BatchReport stopped = RunReporting(kFloatToHex, in(), out(), settings, "/dev/full");
  EXPECT_EQ(stopped.outcome.status, BatchStatus::kStopped);
  EXPECT_EQ(stopped.standard_output_error, ENOSPC);
  EXPECT_GT(stopped.outcome.lines_converted, 0u);
  EXPECT_LT(stopped.outcome.lines_converted, 5000u) << "stops at the first block of lines that fails";

  // The dialog never shows the lines: a broken standard output does not stop its conversion.
  const BatchReport went_on = RunReporting(kFloatToHex, in(), out(), BatchSettings{}, "/dev/full");
  EXPECT_EQ(went_on.outcome.status, BatchStatus::kDone);
  EXPECT_EQ(went_on.outcome.lines_converted, std::uint64_t{kLines});
  EXPECT_EQ(went_on.standard_output_error, ENOSPC);

  // Without the per-line lines nothing is said until the end.
  settings.line_diagnostics = false;
  const BatchReport quiet = RunReporting(kFloatToHex, in(), out(), settings, dir_ / "said.txt");
  EXPECT_EQ(quiet.outcome.status, BatchStatus::kDone);
  EXPECT_EQ(ReadBytes(dir_ / "said.txt"), kWelcome + kEnd);
}

}  // namespace
}  // namespace quorvel
