// quorvel-cli end to end: the real binary, its output contract, and the documented examples of the
// text forms and bit patterns as a user reaches them through it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// What one run of the binary left behind: its standard output and standard error, byte for byte,
// and its exit status. The status is -1 when the child did not exit normally, so a crash matches
// none of the 0, 1 or 2 the tests expect.
struct Result {
  std::string out;
  std::string err;
  int status = -1;
};

using quorvel::testing::ReadBytes;

// Runs quorvel-cli with `args` (no shell involved) and `input` on standard input.
Result RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  // One folder per test process, named by its pid. Every call in the process uses the same folder,
  // which works because each call waits for its child and removes the folder before it returns.
  const fs::path dir = fs::temp_directory_path() / ("quorvel-cli-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;

  // argv[0] is the binary's own path. The other pointers point into `args`, which the caller keeps
  // alive until the child has run execv. No shell is involved, so empty strings, leading dashes
  // and control bytes reach the program unchanged.
  std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child points descriptors 0, 1 and 2 at the three files before it runs execv. If execv
  // fails, the child exits with 127, which shows up as that status in every assertion.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open((dir / "in").c_str(), O_RDONLY), 0);
    ::dup2(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::execv(QUORVEL_CLI, argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  // Both files are read only after waitpid, so all of the child's output has been written by then.
  Result r{ReadBytes(dir / "out"), ReadBytes(dir / "err"), WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1};
  // The folder goes away after each run. The next call starts with an empty "out" and "err", and
  // only the input the caller gives.
  fs::remove_all(dir);
  return r;
}

// One call and the standard output it must produce, exactly. ExpectAll also requires exit status 0
// for every case.
struct Case {
  std::vector<std::string> args;
  std::string expected_out;
};

// Runs each case with empty standard input. On a mismatch it prints the arguments, each in
// brackets, so an empty argument shows as " []" instead of vanishing, and it adds the child's
// standard error to help find the cause.
void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " [" + a + "]";
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.out, c.expected_out) << shown << "\nstderr: " << r.err;
    EXPECT_EQ(r.status, 0) << shown;
  }
}

// The named lines of to-hex, one "name\tvalue" line each, in the order the command prints them.
// The three helpers below have the same shape for the other commands.
std::string ToHex(const std::string& d, const std::string& s, const std::string& e) {
  return "double_hex\t" + d + "\nsingle_hex\t" + s + "\nscientific\t" + e + "\n";
}
std::string SingleToFloat(const std::string& d, const std::string& f, const std::string& e) {
  return "double_hex\t" + d + "\nfloat\t" + f + "\nscientific\t" + e + "\n";
}
std::string DoubleToFloat(const std::string& f, const std::string& e, const std::string& s) {
  return "float\t" + f + "\nscientific\t" + e + "\nsingle_hex\t" + s + "\n";
}
// The code command prints two lines, the word as signed and as unsigned. For example, F2341234 is
// 4063498804 unsigned, and 4063498804 - 4294967296 = -231468492 signed.
std::string Code(const std::string& s, const std::string& u) { return "signed\t" + s + "\nunsigned\t" + u + "\n"; }
std::string Signed(const std::string& m, const std::string& u, const std::string& s) {
  return "machine_code\t" + m + "\nunsigned\t" + u + "\nsigned\t" + s + "\n";
}
// What to-hex prints when a text gives no number: all-zero patterns and a zero in scientific form.
// Below, "", "-", "abc", "inf", "nan" and "0x1A" all end up here.
const std::string kZeroToHex = ToHex("0000000000000000", "00000000", "0.000000E+000");

// These cases pin down the decimal reader as seen from outside. It skips leading blanks and
// ignores trailing text ("  12abc" is 12). It accepts 'd' or 'D' as the exponent letter. A
// dangling "e" or "e+" leaves the mantissa as it is, and "1.#INF00000" reads as 1. Narrowing to
// single: 1 + 2^-24 lies halfway between 3F800000 and 3F800001 and goes to the even 3F800000,
// while 1 + 3*2^-24 lies halfway between 3F800001 and 3F800002 and goes to 3F800002.
TEST(CliToHex, DecimalTextGrammar) {
  ExpectAll({
      {{"to-hex", "-314.15926"}, ToHex("C073A28C5436B8FA", "C39D1463", "-3.141593E+002")},
      {{"to-hex", ""}, kZeroToHex},
      {{"to-hex", "-"}, kZeroToHex},
      {{"to-hex", "abc"}, kZeroToHex},
      {{"to-hex", "inf"}, kZeroToHex},
      {{"to-hex", "nan"}, kZeroToHex},
      {{"to-hex", "0x1A"}, kZeroToHex},
      {{"to-hex", "-0"}, ToHex("8000000000000000", "80000000", "0.000000E+000")},
      {{"to-hex", "  12abc"}, ToHex("4028000000000000", "41400000", "1.200000E+001")},
      {{"to-hex", "1d2"}, ToHex("4059000000000000", "42C80000", "1.000000E+002")},
      {{"to-hex", "1D-2"}, ToHex("3F847AE147AE147B", "3C23D70A", "1.000000E-002")},
      {{"to-hex", "1e"}, ToHex("3FF0000000000000", "3F800000", "1.000000E+000")},
      {{"to-hex", "1e+"}, ToHex("3FF0000000000000", "3F800000", "1.000000E+000")},
      {{"to-hex", ".5"}, ToHex("3FE0000000000000", "3F000000", "5.000000E-001")},
      {{"to-hex", "5."}, ToHex("4014000000000000", "40A00000", "5.000000E+000")},
      {{"to-hex", "+.5e1"}, ToHex("4014000000000000", "40A00000", "5.000000E+000")},
      {{"to-hex", "1.#INF00000"}, ToHex("3FF0000000000000", "3F800000", "1.000000E+000")},
      {{"to-hex", "-1.#IND00000"}, ToHex("BFF0000000000000", "BF800000", "-1.000000E+000")},
      {{"to-hex", "-3f"}, ToHex("C008000000000000", "C0400000", "-3.000000E+000")},
      {{"to-hex", "1e39"}, ToHex("48078287F49C4A1D", "7F800000", "1.000000E+039")},
      {{"to-hex", "0.1"}, ToHex("3FB999999999999A", "3DCCCCCD", "1.000000E-001")},
      {{"to-hex", "9.9999999"}, ToHex("4023FFFFFCA501AD", "41200000", "1.000000E+001")},
      {{"to-hex", "-0.000123456789"}, ToHex("BF202E85BE111841", "B901742E", "-1.234568E-004")},
      {{"to-hex", "1e100"}, ToHex("54B249AD2594C37D", "7F800000", "1.000000E+100")},
      // Narrowing ties go to even; 2^-150 is a tie with zero.
      {{"to-hex", "1.000000059604644775390625"}, ToHex("3FF0000010000000", "3F800000", "1.000000E+000")},
      {{"to-hex", "1.000000178813934326171875"}, ToHex("3FF0000030000000", "3F800002", "1.000000E+000")},
  });
}

// The double range at both ends. 1e400 overflows to infinity, printed "1.#INF00E+000". 1e-400
// underflows to zero, and the negative one keeps its sign bit (8000000000000000). The largest
// finite double, 7FEFFFFFFFFFFFFF, still prints as a number, while a text just above it rounds to
// infinity. 4.94e-324 is the smallest subnormal, pattern 0000000000000001. The single column is
// infinity (7F800000) whenever the double is past the binary32 range.
TEST(CliToHex, EndsOfTheRange) {
  ExpectAll({
      {{"to-hex", "1e400"}, ToHex("7FF0000000000000", "7F800000", "1.#INF00E+000")},
      {{"to-hex", "-1e400"}, ToHex("FFF0000000000000", "FF800000", "-1.#INF00E+000")},
      {{"to-hex", "1e-400"}, kZeroToHex},
      {{"to-hex", "-1e-400"}, ToHex("8000000000000000", "80000000", "0.000000E+000")},
      {{"to-hex", "1.7976931348623157e308"}, ToHex("7FEFFFFFFFFFFFFF", "7F800000", "1.797693E+308")},
      {{"to-hex", "1.7976931348623159e308"}, ToHex("7FF0000000000000", "7F800000", "1.#INF00E+000")},
      {{"to-hex", "4.9406564584124654e-324"}, ToHex("0000000000000001", "00000000", "4.940656E-324")},
  });
}

// The hex reader ignores case and takes an optional "0x". "1" is the pattern 00000001, the
// smallest binary32 subnormal (1.401298E-045), widened exactly into a double. The float field has
// 9 decimals unless --decimals gives a count. The expected text shows "-3" printed as "-3f", "9.5"
// read as 9, and "x" giving no decimals at all.
TEST(CliSingleToFloat, PatternsAndDecimals) {
  ExpectAll({
      {{"single-to-float", "C39D1463"}, SingleToFloat("C073A28C60000000", "-314.159271240", "-3.141593E+002")},
      {{"single-to-float", "c39d1463"}, SingleToFloat("C073A28C60000000", "-314.159271240", "-3.141593E+002")},
      {{"single-to-float", "1"}, SingleToFloat("36A0000000000000", "0.000000000", "1.401298E-045")},
      {{"single-to-float", "7F800001"}, SingleToFloat("7FF8000020000000", "1.#QNAN0000", "1.#QNAN0E+000")},
      {{"single-to-float", "123456789"}, SingleToFloat("FFFFFFFFE0000000", "-1.#QNAN0000", "-1.#QNAN0E+000")},
      {{"single-to-float", "0x1f"}, SingleToFloat("36EF000000000000", "0.000000000", "4.344025E-044")},
      {{"single-to-float", "--decimals", "20", "3F800000"},
       SingleToFloat("3FF0000000000000", "1.00000000000000000000", "1.000000E+000")},
      {{"single-to-float", "--decimals=2", "3E000000"}, SingleToFloat("3FC0000000000000", "0.13", "1.250000E-001")},
      {{"single-to-float", "--decimals", "-3", "3F800000"}, SingleToFloat("3FF0000000000000", "-3f", "1.000000E+000")},
      {{"single-to-float", "--decimals", "9.5", "3F800000"},
       SingleToFloat("3FF0000000000000", "1.000000000", "1.000000E+000")},
      {{"single-to-float", "--decimals", "x", "3F800000"}, SingleToFloat("3FF0000000000000", "1", "1.000000E+000")},
  });
}

// --decimals does more than format: single_hex is taken from the rounded decimal text. At 2
// decimals -314.15926 becomes -314.16, so the pattern is C39D147B, not C39D1463. Likewise 0.125 at
// 2 decimals is 0.13, which gives 3E051EB8. Special values print as "1.#..." texts, and their
// single_hex is the one for ±1, the same value to-hex reads from "1.#INF00000". Short patterns are
// zero-extended on the left into a tiny double. A count of 600 still prints 512 zeros.
TEST(CliDoubleToFloat, SplitRoundingAndSpecialValues) {
  ExpectAll({
      {{"double-to-float", "C073A28C5436B8FA"}, DoubleToFloat("-314.159260000", "-3.141593E+002", "C39D1463")},
      {{"double-to-float", "--decimals", "20", "C073A28C5436B8FA"},
       DoubleToFloat("-314.15926000000002000000", "-3.141593E+002", "C39D1463")},
      {{"double-to-float", "--decimals", "2", "C073A28C5436B8FA"},
       DoubleToFloat("-314.16", "-3.141593E+002", "C39D147B")},
      {{"double-to-float", "--decimals", "0", "C073A28C5436B8FA"}, DoubleToFloat("-314", "-3.141593E+002", "C39D0000")},
      {{"double-to-float", "C39D1463"}, DoubleToFloat("0.000000000", "1.621450E-314", "00000000")},
      {{"double-to-float", ""}, DoubleToFloat("0.000000000", "0.000000E+000", "00000000")},
      {{"double-to-float", "0x12345678"}, DoubleToFloat("0.000000000", "1.508975E-315", "00000000")},
      {{"double-to-float", "123456789"}, DoubleToFloat("0.000000000", "2.414360E-314", "00000000")},
      {{"double-to-float", "7FF0000000000000"}, DoubleToFloat("1.#INF00000", "1.#INF00E+000", "3F800000")},
      {{"double-to-float", "FFF0000000000000"}, DoubleToFloat("-1.#INF00000", "-1.#INF00E+000", "BF800000")},
      {{"double-to-float", "FFF8000000000000"}, DoubleToFloat("-1.#IND00000", "-1.#IND00E+000", "BF800000")},
      {{"double-to-float", "7FF0000000000001"}, DoubleToFloat("1.#QNAN0000", "1.#QNAN0E+000", "3F800000")},
      {{"double-to-float", "FFF0000000000001"}, DoubleToFloat("-1.#QNAN0000", "-1.#QNAN0E+000", "BF800000")},
      {{"double-to-float", "--decimals", "2", "7FF8000000000000"}, DoubleToFloat("1.#R", "1.#QNAN0E+000", "3F800000")},
      {{"double-to-float", "3FC0000000000000", "--decimals", "2"}, DoubleToFloat("0.13", "1.250000E-001", "3E051EB8")},
      {{"double-to-float", "--decimals", "2", "3F747AE147AE147B"}, DoubleToFloat("0.01", "5.000000E-003", "3C23D70A")},
      {{"double-to-float", "--decimals", "0", "7FE1CCF385EBC8A0"},
       DoubleToFloat("1" + std::string(308, '0'), "1.000000E+308", "7F800000")},
      {{"double-to-float", "--decimals", "600", "3FF0000000000000"},
       DoubleToFloat("1." + std::string(512, '0'), "1.000000E+000", "3F800000")},
      {{"double-to-float", "0000000000000001"}, DoubleToFloat("0.000000000", "4.940656E-324", "00000000")},
  });
}

// Each of these texts is 17 characters, counting a "0x" prefix or a trailing blank. Each is
// refused with exit status 1. Standard output stays empty and only the refusal message goes to
// standard error.
TEST(CliDoubleToFloat, RefusesTextsOverSixteenBytes) {
  for (const std::string text : {"00000000000000001", "0x123456789ABCDEF", "C073A28C5436B8FA "}) {
    const Result r = RunCli({"double-to-float", text});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_EQ(r.out, "") << text;
    EXPECT_EQ(r.err, "错误的格式输入!!!\n") << text;
  }
}

// code reads hex words and signed reads decimal integers. The expected rows show that reading
// stops at the first byte that does not belong ("1G" gives 1, "12abc" gives 12, "0x12" gives 0 for
// signed), and that an empty text gives zero. The magnitudes past 32 bits and the values at the
// edge of int32 are shown without a sign, with the unsigned and signed views side by side. For
// example, 2147483648 gives 80000000, which is -2147483648 as signed.
TEST(CliWords, MachineCodeAndSignedInteger) {
  ExpectAll({
      {{"code", "F2341234"}, Code("-231468492", "4063498804")},
      {{"code", "0x1A"}, Code("26", "26")},
      {{"code", "ffffffff"}, Code("-1", "4294967295")},
      {{"code", "-1"}, Code("-1", "4294967295")},
      {{"code", " -1"}, Code("-1", "4294967295")},
      {{"code", "123456789"}, Code("-1", "4294967295")},
      {{"code", "-123456789"}, Code("1", "1")},
      {{"code", "000000001"}, Code("1", "1")},
      {{"code", "G1"}, Code("0", "0")},
      {{"code", "1G"}, Code("1", "1")},
      {{"code", "0x"}, Code("0", "0")},
      {{"code", ""}, Code("0", "0")},
      {{"signed", "-231468492"}, Signed("F2341234", "4063498804", "-231468492")},
      {{"signed", "-0"}, Signed("0", "0", "0")},
      {{"signed", ""}, Signed("0", "0", "0")},
      {{"signed", "4294967295"}, Signed("FFFFFFFF", "4294967295", "-1")},
      {{"signed", "4294967296"}, Signed("FFFFFFFF", "4294967295", "-1")},
      {{"signed", "-4294967296"}, Signed("1", "1", "1")},
      {{"signed", "2147483648"}, Signed("80000000", "2147483648", "-2147483648")},
      {{"signed", "-2147483648"}, Signed("80000000", "2147483648", "-2147483648")},
      {{"signed", "-2147483649"}, Signed("7FFFFFFF", "2147483647", "2147483647")},
      {{"signed", "12abc"}, Signed("C", "12", "12")},
      {{"signed", "0x12"}, Signed("0", "0", "0")},
      {{"signed", "+7"}, Signed("7", "7", "7")},
      {{"signed", "1"}, Signed("1", "1", "1")},
      {{"signed", "255"}, Signed("FF", "255", "255")},
  });
}

// With no TEXT argument a command reads its values from standard input and writes one
// tab-separated row per line. A CR before the LF is dropped, an empty line reads as zero, and a
// last line without its LF is still converted. A refused line puts its message in the row's place,
// so the later rows keep their positions.
TEST(CliLines, OneRowPerInputLine) {
  const Result r =
      RunCli({"double-to-float", "--decimals", "2"}, "C073A28C5436B8FA\r\n00000000000000001\n\n3FF0000000000000");
  EXPECT_EQ(r.out,
            "-314.16\t-3.141593E+002\tC39D147B\n"
            "错误的格式输入!!!\n"
            "0.00\t0.000000E+000\t00000000\n"
            "1.00\t1.000000E+000\t3F800000\n");
  // One refused line makes the whole run exit with status 1, even though the rows after it are
  // still written. Standard error names the line by its number.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;

  // to-hex rows hold the same three fields as its named lines, in the same order. The blanks
  // around " 1d2 " do not stop the number from being read.
  const Result hex = RunCli({"to-hex"}, "-314.15926\n 1d2 \n");
  EXPECT_EQ(hex.out, "C073A28C5436B8FA\tC39D1463\t-3.141593E+002\n4059000000000000\t42C80000\t1.000000E+002\n");
  EXPECT_EQ(hex.status, 0);

  // Empty input produces no rows and nothing else.
  EXPECT_EQ(RunCli({"code"}, "").out, "");

  // Every command reads rows, in the fields of its named lines.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string rows;
  } commands[] = {
      {{"single-to-float"},
       "C39D1463\r\n7F800001\n",
       "C073A28C60000000\t-314.159271240\t-3.141593E+002\n7FF8000020000000\t1.#QNAN0000\t1.#QNAN0E+000\n"},
      {{"single-to-float", "--decimals=2"}, "3F800000\n", "3FF0000000000000\t1.00\t1.000000E+000\n"},
      {{"code"}, "F2341234\n0x1A\n123456789\n", "-231468492\t4063498804\n26\t26\n-1\t4294967295\n"},
      {{"signed"},
       "-231468492\n4294967296\n+7\n",
       "F2341234\t4063498804\t-231468492\nFFFFFFFF\t4294967295\t-1\n7\t7\t7\n"},
  };
  // Each command's rows carry its named-line fields in the same order, so one row should match the
  // values in ExpectAll for the same text.
  for (const auto& c : commands) {
    const Result rows = RunCli(c.args, c.input);
    EXPECT_EQ(rows.out, c.rows) << c.args[0];
    EXPECT_EQ(rows.status, 0) << c.args[0];
  }
}

// --help or -h gives the usage on standard output with exit status 0, whether it comes first,
// after the command, or after an option that takes a value. Each wrong call exits with status 2,
// writes nothing to standard output and shows the usage on standard error.
TEST(CliCalls, OptionsHelpAndWrongCalls) {
  // Help from wherever it is asked for, on standard output, exit 0.
  for (const std::vector<std::string>& asked :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-h"},
                                             {"batch", "--help"},
                                             {"batch", "-h"},
                                             {"to-hex", "--help"},
                                             {"double-to-float", "--decimals", "2", "--help"}}) {
    // The usage has to start at byte 0 of standard output, with nothing printed before it.
    const Result help = RunCli(asked);
    EXPECT_EQ(help.status, 0) << asked[0];
    EXPECT_EQ(help.out.find("Usage: quorvel-cli"), 0u) << asked[0];
    EXPECT_EQ(help.err, "") << asked[0];
  }

  // The version is the project's, which the version record states too.
  const Result version = RunCli({"--version"});
  // QUORVEL_PROJECT_VERSION is a string literal, joined to the two literals around it at compile
  // time.
  EXPECT_EQ(version.out, "quorvel-cli " QUORVEL_PROJECT_VERSION "\n");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");

  // A text that begins with '-' is a value; "--" ends the options.
  EXPECT_EQ(RunCli({"signed", "-1"}).out, Signed("FFFFFFFF", "4294967295", "-1"));
  // After "--", "--5" is a value, not an option. to-hex reads no number in it and prints the
  // all-zero lines.
  EXPECT_EQ(RunCli({"to-hex", "--", "--5"}).out, kZeroToHex);

  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate", "1"},
                                             {"to-hex", "--decimals", "2", "1"},
                                             {"code", "--bogus"},
                                             {"to-hex", "1", "2"},
                                             {"single-to-float", "--decimals"}}) {
    // Among the refused calls: no command at all, --decimals given to to-hex (which does not take
    // it), an unknown option, a second value, and --decimals with no count after it.
    const Result r = RunCli(wrong);
    EXPECT_EQ(r.status, 2) << (wrong.empty() ? "" : wrong[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage:"), std::string::npos);
  }
}

// batch passes its five arguments on to the conversion routine. The routine's greeting and
// progress lines go to standard output. The output file gets the converted line, with ";\t\t"
// separators, lowercase hex and a CR LF ending.
TEST(CliBatch, HandsTheVectorToTheRoutine) {
  const fs::path dir = fs::temp_directory_path() / ("quorvel-cli-batch-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in.txt", std::ios::binary) << "-314.15926\n";
  // The arguments are 0, the input path, the output path, 9 and 0, the same order the stream tests
  // use.
  const Result r = RunCli({"batch", "0", (dir / "in.txt").string(), (dir / "out.txt").string(), "9", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Welcome to use this tool,support by Tavrenko!\nread one line :1...\ninput a char to exit\n");
  EXPECT_EQ(ReadBytes(dir / "out.txt"), ";\t\t-314.159260000;\t\tc073a28c5436b8fa;\t\tc39d1463;\r\n");

  // One argument short: the routine prints its greeting and "err input", then exits with status 1,
  // and no file is read.
  const Result short_vector = RunCli({"batch", "0", "a", "b", "9"});
  EXPECT_EQ(short_vector.status, 1);
  EXPECT_EQ(short_vector.out, "Welcome to use this tool,support by Tavrenko!\nerr input\n");
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------------
// explain

// Runs quorvel-cli with standard input and output on the given paths (a directory, /dev/full).
Result RunCliOn(const std::vector<std::string>& args, const char* in_path, const char* out_path) {
  // Standard output and input are the given paths, opened without O_CREAT, so both must already
  // exist. /dev/full is a Linux device on which every write fails with ENOSPC. Only standard error
  // is captured.
  const fs::path dir = fs::temp_directory_path() / ("quorvel-cli-io-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(in_path, O_RDONLY), 0);
    ::dup2(::open(out_path, O_WRONLY), 1);
    ::dup2(::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::execv(QUORVEL_CLI, argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  // The out field stays empty, because standard output went to the given path and is not read
  // back.
  Result r{"", ReadBytes(dir / "err"), WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1};
  fs::remove_all(dir);
  return r;
}

// Pairs each value with the name at the same index, giving one "name\tvalue" line each. The 19
// names are in the order explain prints them.
std::string Named(const std::vector<std::string>& values) {
  static const char* const kNames[] = {"format",     "input",      "pattern",  "bytes_ABCD",     "bytes_DCBA",
                                       "bytes_BADC", "bytes_CDAB", "sign",     "exponent_field", "fraction_field",
                                       "class",      "payload",    "exact",    "shortest",       "next_down",
                                       "next_up",    "ulp",        "rounding", "error"};
  std::string out;
  // For example, Named({"binary32", "0.1"}) gives "format\tbinary32\ninput\t0.1\n".
  for (std::size_t i = 0; i < values.size(); ++i) out += std::string(kNames[i]) + "\t" + values[i] + "\n";
  return out;
}

// The same values as one row: tabs only between fields and one LF at the end. Row({"a", "b"}) is
// "a\tb\n".
std::string Row(const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "\t" : "") + values[i];
  return out + "\n";
}

// 0.1 as binary32, field by field. The pattern is 3DCCCCCD. DCBA reverses its four bytes
// (CDCCCC3D), BADC swaps the bytes within each 16-bit word (CC3D CDCC), and CDAB swaps the two
// words (CCCD 3DCC). The exponent field is 123, so 2^(123-127) = 1/16. next_down and next_up are
// the patterns one below and one above. The ulp is 2^-27, and the error is the exact value minus
// 0.1, here 1.49e-9.
const std::vector<std::string> kTenthSingle{"binary32",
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

// --format takes its aliases (single, e8m23) and can come before or after the text. A pattern
// given as input gets "-" for rounding and error, since nothing was rounded. e8m15 is three bytes,
// and its BADC and CDAB fields are "-". e5m2 overflows 1e9 to infinity (7C), with next_down 7B.
// Underscores are allowed in a pattern. A half-precision -1e-8 underflows to -0 (8000), with error
// 1e-8.
TEST(CliExplain, NamedLines) {
  ExpectAll({
      {{"explain", "--format", "binary32", "0.1"}, Named(kTenthSingle)},
      {{"explain", "--format=single", "0.1"}, Named(kTenthSingle)},
      {{"explain", "0.1", "--format", "e8m23"}, Named(kTenthSingle)},
      // A pattern in CDAB order; its digit count picks binary32.
      {{"explain", "--byte-order", "CDAB", "0xCCCD3DCC"},
       Named({"binary32", "0xCCCD3DCC", "3DCCCCCD", "3DCCCCCD", "CDCCCC3D", "CC3DCDCC", "CCCD3DCC", "0", "123",
              "4CCCCD", "normal", "-", "1.00000001490116119384765625e-1", "1e-1", "3DCCCCCC", "3DCCCCCE",
              "7.450580596923828125e-9", "-", "-"})},
      {{"explain", "--format", "x87", "--", "-nan"},
       Named({"x87", "-nan", "FFFFC000000000000000", "FFFFC000000000000000", "00000000000000C0FFFF",
              "FFFF00C0000000000000", "000000000000C000FFFF", "1", "32767", "C000000000000000", "quiet_nan",
              "0000000000000000", "-nan", "-nan", "-", "-", "-", "exact", "-"})},
      {{"explain", "--format", "e8m15", "0x7F8001"},
       Named({"e8m15", "0x7F8001", "7F8001", "7F8001", "01807F", "-", "-", "0", "255", "0001", "signalling_nan", "0001",
              "nan", "nan", "-", "-", "-", "-", "-"})},
      {{"explain", "--format", "e5m2", "--byte-order", "BADC", "1e9"},
       Named({"e5m2", "1e9", "7C", "7C", "7C", "7C", "7C", "0", "31", "0", "infinity", "-", "inf", "inf", "7B", "-",
              "-", "overflow", "-"})},
      {{"explain", "0x0000_0001"},
       Named({"binary32", "0x0000_0001", "00000001", "00000001", "01000000", "00000100", "00010000", "0", "0", "000001",
              "subnormal", "-",
              "1."
              "40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125"
              "e-45",
              "1e-45", "00000000", "00000002",
              "1."
              "40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125"
              "e-45",
              "-", "-"})},
      {{"explain", "--format", "half", "-1e-8"},
       Named({"binary16", "-1e-8", "8000", "8000", "0080", "0080", "8000", "1", "0", "000", "zero", "-", "-0", "-0",
              "8001", "0001", "5.9604644775390625e-8", "underflow", "1e-8"})},
  });
}

// The decimal formats by each of their names; their lines and rows end with quantum and canonical.
TEST(CliExplain, DecimalFormats) {
  // The DPD form of -7.50. Its quantum of -2 keeps the trailing zero, so "shortest" is "-7.50"
  // while "exact" is "-7.5e0".
  const std::vector<std::string> dpd{"decimal64dpd",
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
                                     "0"};
  // Decimal formats print two more named lines after the usual 19.
  const std::string decimal_names = "quantum\t-2\ncanonical\tA2300000000003D0\n";
  // The DPD aliases are accepted in lower and upper case alike. Each prints the same lines.
  for (const char* name : {"decimal64dpd", "dpd64", "DPD64"}) {
    const Result r = RunCli({"explain", "--format", name, "--", "-7.50"});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, Named(dpd) + decimal_names) << name;
  }
  // Each BID alias reports its format as "decimal64", and the JSON object ends with the two extra
  // keys.
  for (const char* name : {"decimal64", "bid64", "_Decimal64"}) {
    const Result r = RunCli({"explain", "--format", name, "--json", "--", "-7.50"});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_TRUE(r.out.starts_with(R"({"format": "decimal64", "input": "-7.50", "pattern": "B1800000000002EE", )"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with(R"("error": "0", "quantum": "-2", "canonical": "B1800000000002EE"})"
                                "\n"))
        << r.out;
  }
  // Rows of 21 fields; a non-canonical pattern beside its canonical one; a refused line keeps its place.
  const Result rows = RunCli({"explain", "--format", "decimal32"}, "0x6CBFFFFF\nnan123\n1.2.3\n");
  // The third line is refused, so the status is 1, but rows one and two are still written in full.
  EXPECT_EQ(rows.status, 1);
  // 0x6CBFFFFF reads as a zero whose pattern is not canonical. The last field gives the canonical
  // pattern, 32800000, beside it. "nan123" keeps its payload of 123, shown as "NaN123" in the
  // shortest form.
  EXPECT_EQ(rows.out, Row({"decimal32", "0x6CBFFFFF", "6CBFFFFF", "6CBFFFFF", "FFFFBF6C", "BF6CFFFF", "FFFF6CBF",
                           "0",         "101",        "0",        "zero",     "-",        "0",        "0",
                           "80000001",  "00000001",   "1e0",      "-",        "-",        "0",        "32800000"}) +
                          Row({"decimal32", "nan123", "7C00007B", "7C00007B",  "7B00007C", "007C7B00", "007B7C00",
                               "0",         "-",      "-",        "quiet_nan", "123",      "nan",      "NaN123",
                               "-",         "-",      "-",        "exact",     "-",        "-",        "7C00007B"}) +
                          "not a number or pattern\n");
  // Standard error holds only the refused line, named by its number and echoed as read.
  EXPECT_EQ(rows.err, "quorvel-cli: line 3: not a number or pattern: 1.2.3\n");
  // A bare pattern of 32 digits is still binary128; a decimal128 one needs the format.
  EXPECT_TRUE(RunCli({"explain", "0x3FFF0000000000000000000000000000"}).out.starts_with("format\tbinary128\n"));
  // The 32-digit pattern is the same in both calls. Only --format decides whether it is read as
  // binary128 or decimal128.
  EXPECT_TRUE(RunCli({"explain", "--format", "bid128", "0x3FFF0000000000000000000000000000"})
                  .out.starts_with("format\tdecimal128\n"));
  // Four hex digits are too few for the 32-bit decimal format given, so the text is refused with
  // status 1.
  const Result short_pattern = RunCli({"explain", "--format", "decimal32dpd", "0x2250"});
  EXPECT_EQ(short_pattern.status, 1);
  EXPECT_EQ(short_pattern.err, "quorvel-cli: not a number or pattern: 0x2250\n");
  // Every byte order works; --all does not take a decimal format.
  EXPECT_TRUE(RunCli({"explain", "--format", "dpd32", "--byte-order", "CDAB", "0x036E2250"})
                  .out.find("\nfraction_field\t888\n") != std::string::npos);
  // --all goes with binary formats only; with a decimal format the call is wrong, status 2.
  // decimal16 is not a format name, so that call fails the same way.
  EXPECT_EQ(RunCli({"explain", "--all", "--format", "decimal32"}).status, 2);
  EXPECT_EQ(RunCli({"explain", "--format", "decimal16", "1"}).status, 2);
}

// Each line is a row, and its CR is dropped. A line that starts with a tab is refused, while "
// 0.1\t" is accepted. In the echoed input the tab shows as a blank.
TEST(CliExplain, RowsFromStandardInput) {
  const Result r = RunCli({"explain", "--format", "binary32"}, "0.1\r\n\tbogus\n 0.1\t\n");
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> blank_input = kTenthSingle;
  blank_input[1] = " 0.1 ";  // tabs shown as blanks keep the row at 19 fields
  EXPECT_EQ(r.out, Row(kTenthSingle) + "not a number or pattern\n" + Row(blank_input));
  // The refused text is echoed with its control bytes escaped.
  EXPECT_EQ(r.err, "quorvel-cli: line 2: not a number or pattern: \\tbogus\n");

  // Without a format each line picks its own; a last line without its line feed still counts.
  const Result mixed = RunCli({"explain"}, "0x3C00\n1\n0x3FFF8000000000000000");
  // No --format, so each line's own form picks its format. Four hex digits pick binary16, a
  // decimal number binary64, and twenty hex digits x87.
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  std::istringstream rows(mixed.out);
  std::vector<std::string> formats;
  for (std::string row; std::getline(rows, row);) {
    // 18 tabs means 19 fields in each row, whichever format the line picked.
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 18) << row;
    formats.push_back(row.substr(0, row.find('\t')));
  }
  // The first field of each row is its format, in input order.
  EXPECT_EQ(formats, (std::vector<std::string>{"binary16", "binary64", "x87"}));

  // Empty input: no rows, no error, status 0.
  const Result empty = RunCli({"explain"}, "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

// Texts refused as a single argument: nothing on standard output, status 1, and the text echoed on
// standard error. A blank before "0x", a dangling exponent, and 7 or 5 hex digits are all refused
// here, though to-hex accepts some of these.
TEST(CliExplain, RefusedTexts) {
  // The empty string and the other texts are echoed back exactly as given.
  for (const std::string text : {"", "abc", ".", "0x3F80000", " 0x3F800000", "1e", "0x12345"}) {
    const Result r = RunCli({"explain", text});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_EQ(r.out, "") << text;
    EXPECT_EQ(r.err, "quorvel-cli: not a number or pattern: " + text + "\n") << text;
  }
  // Control bytes and the backslash echoed escaped, so a text cannot rewrite the terminal.
  const Result control = RunCli({"explain", "1\t\x01\x1B[2J\\\x7F"});
  // In the echo a tab becomes "\t" and other control bytes and DEL become "\xNN" in uppercase hex.
  // The backslash is doubled. Printable bytes such as "[2J" stay as they are, so without their ESC
  // byte they do nothing to a terminal.
  EXPECT_EQ(control.status, 1);
  EXPECT_EQ(control.err, "quorvel-cli: not a number or pattern: 1\\t\\x01\\x1B[2J\\\\\\x7F\n");
  // Each byte of invalid UTF-8 echoed as \xNN too, so that a terminal shows what was read; valid
  // UTF-8 as it is.
  const struct {
    const char* what;
    std::string text;
    std::string echoed;
  } kUtf8[] = {
      {"two bytes that never occur", "\xFF\xFE", "\\xFF\\xFE"},
      {"a stray continuation byte", "1\x80", "1\\x80"},
      {"an overlong form", "\xC0\xAF\xE0\x80\x80", "\\xC0\\xAF\\xE0\\x80\\x80"},
      {"a UTF-16 surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"truncated before a digit",
       "\xE2\x82"
       "1",
       "\\xE2\\x82"
       "1"},
      {"truncated at the end", "1\xF0\x9F\x98", "1\\xF0\\x9F\\x98"},
      {"valid", "\xC3\xA9\xE2\x82\xAC\xED\x9F\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       "\xC3\xA9\xE2\x82\xAC\xED\x9F\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
  };
  // Every case runs as a single argument. Only the escaped echo differs from case to case, and the
  // valid UTF-8 case is echoed unchanged.
  for (const auto& c : kUtf8) {
    const Result r = RunCli({"explain", c.text});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, "quorvel-cli: not a number or pattern: " + c.echoed + "\n") << c.what;
  }
  // A line read from standard input is escaped the same way, with its line number added.
  const Result from_line = RunCli({"explain"}, "\xFF\xFE\n");
  EXPECT_EQ(from_line.err, "quorvel-cli: line 1: not a number or pattern: \\xFF\\xFE\n");
  // nan into a format without NaN.
  const Result no_nan = RunCli({"explain", "--format", "float4_e2m1fn", "nan"});
  // float4_e2m1fn is accepted as an alias, but the message names the format as e2m1fn.
  EXPECT_EQ(no_nan.status, 1);
  EXPECT_EQ(no_nan.out, "");
  EXPECT_EQ(no_nan.err, "quorvel-cli: e2m1fn has no NaN: nan\n");
  const Result no_nan_rows = RunCli({"explain", "--format", "e2m1fn"}, "1\n-NaN\n2\n");
  EXPECT_EQ(no_nan_rows.status, 1);
  EXPECT_EQ(no_nan_rows.err, "quorvel-cli: line 2: e2m1fn has no NaN: -NaN\n");
  std::istringstream rows(no_nan_rows.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << no_nan_rows.out;
  // The refused line's place in the rows holds its reason, so there are still three lines.
  EXPECT_EQ(lines[1], "not representable");
  // A pattern whose digit count does not fit the format given.
  EXPECT_EQ(RunCli({"explain", "--format", "binary64", "0x3F800000"}).status, 1);
}

// Each call here is wrong and exits with status 2. Standard input holds "1\n", yet none of these
// calls reads it or writes a row. Among them: unknown format names, a byte order on a format it
// does not fit, --rounding and --saturate with bad or missing values, --all with no format, with a
// 32-bit or wider format, or together with a text, --decimals, and a second text.
TEST(CliExplain, WrongCalls) {
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"explain", "--format", "binary80", "1"},
                                             {"explain", "--format", "e20m3", "1"},
                                             {"explain", "--format", "e2m254", "1"},
                                             {"explain", "--format", "tf32", "--byte-order", "DCBA", "0x1EE66"},
                                             {"explain", "--format", "e2m1fn", "--byte-order", "BADC"},
                                             {"explain", "--rounding", "nearest", "1"},
                                             {"explain", "--rounding"},
                                             {"explain", "--saturate=yes", "1"},
                                             {"explain", "--all"},
                                             {"explain", "--all", "--format", "binary32"},
                                             {"explain", "--all", "--format", "e8m9"},
                                             {"explain", "--all", "--format", "e4m3", "0x38"},
                                             {"explain", "--format"},
                                             {"explain", "--byte-order", "ADCB", "1"},
                                             {"explain", "--byte-order"},
                                             {"explain", "--format", "e8m15", "--byte-order", "BADC", "1"},
                                             {"explain", "--format", "e8m15", "--byte-order", "CDAB"},
                                             {"explain", "--decimals", "2", "1"},
                                             {"explain", "1", "2"}}) {
    // The usage checked here is explain's own, not the top-level one.
    const Result r = RunCli(wrong, "1\n");
    EXPECT_EQ(r.status, 2) << wrong[1] << " " << wrong.back();
    EXPECT_EQ(r.out, "") << wrong[1] << " " << wrong.back();
    EXPECT_NE(r.err.find("Usage: quorvel-cli explain"), std::string::npos) << r.err;
  }
  // One byte is its own 16-bit word.
  EXPECT_EQ(RunCli({"explain", "--format", "e4m3", "--byte-order", "CDAB", "0x38"}).status, 0);
  // explain --help lists the byte-order option and the decimal format names with their aliases.
  // The top-level help lists decimal128dpd and the explain call too.
  const Result help = RunCli({"explain", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--byte-order O"), std::string::npos);
  for (const char* name : {"decimal32", "decimal128", "_Decimal32", "bid32", "decimal64dpd", "dpd32"}) {
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
  EXPECT_NE(RunCli({"--help"}).out.find("decimal128dpd"), std::string::npos);
  EXPECT_NE(RunCli({"--help"}).out.find("explain [--format F]"), std::string::npos);
}

TEST(CliExplain, FailedReadsAndWritesEndWithStatusOne) {
  // The one row cannot be written to /dev/full, so the exit status is 1 and standard error says
  // "write error".
  const Result full = RunCliOn({"explain", "1"}, "/dev/null", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("write error"), std::string::npos) << full.err;
  // Rows read from the binary's own bytes end the same way once writing them fails.
  const Result rows_full = RunCliOn({"explain"}, QUORVEL_CLI, "/dev/full");  // any readable file will do
  EXPECT_EQ(rows_full.status, 1);
  // read() on a directory fails, so the status is 1 with "read error", even though no row was
  // written.
  const Result directory = RunCliOn({"explain"}, "/", "/dev/null");  // reading a directory fails
  EXPECT_EQ(directory.status, 1);
  EXPECT_NE(directory.err.find("read error"), std::string::npos) << directory.err;
}

// The rows of --all, split into fields.
std::vector<std::vector<std::string>> Fields(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    // Splits on tabs only. A JSON row has its tabs escaped, so it stays one field: row[0] holds
    // the whole object.
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// e4m3fn's 256 patterns against its row of rules, worked out here on doubles (each value is one):
// bias 7, subnormals, -0, NaN where exponent and fraction are all ones, no infinity.
TEST(CliExplain, AllPatternsOfE4M3FnByTheRules) {
  // --all takes no text and prints one row per pattern, in pattern order, so row p describes
  // pattern p.
  const Result r = RunCli({"explain", "--format", "e4m3fn", "--all"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto rows = Fields(r.out);
  ASSERT_EQ(rows.size(), 256u);
  // Field indices used below: 1 is the input, 2 the pattern, 10 the class, 12 the exact value, and
  // 14 and 15 next_down and next_up.
  for (unsigned p = 0; p < 256; ++p) {
    const auto& row = rows[p];
    ASSERT_EQ(row.size(), 19u) << p;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", p);
    EXPECT_EQ(row[1], std::string("0x") + hex);
    EXPECT_EQ(row[2], hex);
    const bool negative = p >> 7;
    // The 8 bits split as 1 sign, 4 exponent and 3 fraction bits.
    const unsigned exponent = p >> 3 & 15, fraction = p & 7;
    // The two NaN patterns, 0x7F and 0xFF. Their exact value is "nan" with the sign kept, and the
    // value checks below are skipped for them.
    if ((p & 0x7F) == 0x7F) {
      EXPECT_EQ(row[10], "nan") << hex;
      EXPECT_EQ(row[12], negative ? "-nan" : "nan") << hex;
      continue;
    }
    // Worked values. 0x38 has exponent 7 and fraction 0, so (1 + 0/8) * 2^(7-7) = 1. 0x01 is
    // subnormal: (1/8) * 2^-6 = 2^-9. 0x7E has exponent 15 and fraction 6: 1.75 * 2^8 = 448, the
    // largest finite value.
    const double magnitude =
        exponent == 0 ? std::ldexp(fraction / 8.0, -6) : std::ldexp(1 + fraction / 8.0, int(exponent) - 7);
    const double value = negative ? -magnitude : magnitude;
    EXPECT_EQ(row[10], exponent == 0 ? (fraction == 0 ? "zero" : "subnormal") : "normal") << hex;
    // strtod of the exact text must give this double exactly. Every e4m3fn value fits a double
    // with no rounding.
    EXPECT_EQ(std::strtod(row[12].c_str(), nullptr), value) << hex << " " << row[12];
    // A separate check on the sign bit, since 0x80 must print as -0 and -0 compares equal to 0.
    EXPECT_EQ(std::signbit(std::strtod(row[12].c_str(), nullptr)), negative) << hex;
    // Neighbours: none past 448 either way.
    if ((p & 0x7F) == 0x7E) {
      // ±448 is the end of the range. The larger neighbour of 448 and the smaller one of -448 are
      // "-".
      EXPECT_EQ(row[negative ? 14 : 15], "-") << hex;
    }
  }
  // Every output form: JSON too, with the byte order written into each input.
  const Result json = RunCli({"explain", "--format", "e5m2fnuz", "--all", "--json"});
  EXPECT_EQ(json.status, 0);
  // e5m2fnuz has 8 bits, so there are 256 JSON lines. The first input is written with its "0x" and
  // two digits.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 256);
  EXPECT_EQ(json.out.substr(0, json.out.find(", \"pattern\"")), "{\"format\": \"e5m2fnuz\", \"input\": \"0x00\"");
  // Half precision with --all gives 65536 rows. Under DCBA the input of pattern 3C00 is written
  // "0x003C", its two bytes swapped, while the pattern field keeps the value's order.
  const Result half = RunCli({"explain", "--format", "half", "--all", "--byte-order", "DCBA"});
  const auto half_rows = Fields(half.out);
  ASSERT_EQ(half_rows.size(), 65536u);
  EXPECT_EQ(half_rows[0x3C00][1], "0x003C");
  EXPECT_EQ(half_rows[0x3C00][2], "3C00");
  const Result e2m1 = RunCli({"explain", "--format", "e2m1fn", "--all"});
  EXPECT_EQ(Fields(e2m1.out).size(), 16u);
  // e2m1fn has 4 bits, so 16 rows. Row 7, pattern 0x7, has the exact value 6.
  EXPECT_EQ(Fields(e2m1.out)[7][12], "6e0");
}

// These rounding modes and saturation keep out-of-range values finite. Toward zero, 500 gives 448
// (7E) with rounding "overflow". --saturate brings -inf to -448 (FE). e8m0fnu cannot hold 0, which
// gives its NaN FF and "invalid". tf32 rounds 0.1 up to 1EE67, and its byte orders are "-".
TEST(CliExplain, RoundingAndSaturation) {
  ExpectAll({
      {{"explain", "--format", "e4m3fn", "--rounding", "toward-zero", "500"},
       Named({"e4m3fn", "500", "7E", "7E", "7E", "7E", "7E", "0", "15", "6", "normal", "-", "4.48e2", "4.5e2", "7D",
              "-", "3.2e1", "overflow", "-"})},
      {{"explain", "--format=e4m3fn", "--rounding=rtz", "500"},
       Named({"e4m3fn", "500", "7E", "7E", "7E", "7E", "7E", "0", "15", "6", "normal", "-", "4.48e2", "4.5e2", "7D",
              "-", "3.2e1", "overflow", "-"})},
      {{"explain", "--format", "e4m3fn", "--saturate", "--", "-inf"},
       Named({"e4m3fn", "-inf", "FE", "FE", "FE", "FE", "FE", "1", "15", "6", "normal", "-", "-4.48e2", "-4.5e2", "-",
              "FD", "3.2e1", "overflow", "-"})},
      {{"explain", "--format", "e8m0fnu", "0"},
       Named({"e8m0fnu", "0", "FF", "FF", "FF", "FF", "FF", "-", "255", "-", "nan", "-", "nan", "nan", "-", "-", "-",
              "invalid", "-"})},
      {{"explain", "--format", "tf32", "--rounding", "up", "0.1"},
       Named({"tf32", "0.1", "1EE67", "-", "-", "-", "-", "0", "123", "267", "normal", "-", "1.0003662109375e-1",
              "1.0004e-1", "1EE66", "1EE68", "6.103515625e-5", "rounded", "3.662109375e-5"})},
  });
}

TEST(CliExplain, Json) {
  // One object for a TEXT, the 19 names as keys, every value a string.
  const Result one = RunCli({"explain", "--json", "--format", "binary32", "0.1"});
  // One object per text, its 19 keys in the order of the named lines. The loop below builds the
  // exact bytes expected.
  EXPECT_EQ(one.status, 0);
  // The keys and values are separated by ", " and ": " with one space each.
  std::string expected = "{";
  static const char* const kNames[] = {"format",     "input",      "pattern",  "bytes_ABCD",     "bytes_DCBA",
                                       "bytes_BADC", "bytes_CDAB", "sign",     "exponent_field", "fraction_field",
                                       "class",      "payload",    "exact",    "shortest",       "next_down",
                                       "next_up",    "ulp",        "rounding", "error"};
  for (std::size_t i = 0; i < kTenthSingle.size(); ++i) {
    expected += std::string(i ? ", " : "") + "\"" + kNames[i] + "\": \"" + kTenthSingle[i] + "\"";
  }
  EXPECT_EQ(one.out, expected + "}\n");
  // Rows: a refused line is an object with its input and the reason; quotes, backslashes, control
  // bytes and invalid UTF-8 escaped; valid UTF-8 kept.
  const Result rows = RunCli({"explain", "--json", "--format", "e2m1fn"}, "\t1\nnan\n\"\\\x01\xFF\xC3\xA9\n");
  EXPECT_EQ(rows.status, 1);
  // Three input lines give three JSON lines. The leading tab of "\t1" is escaped as "\\t" inside
  // the object.
  const auto lines = Fields(rows.out);
  ASSERT_EQ(lines.size(), 3u) << rows.out;
  EXPECT_TRUE(lines[0][0].starts_with("{\"format\": \"e2m1fn\", \"input\": \"\\t1\", \"pattern\": \"2\", "))
      << lines[0][0];
  // A refused line becomes a two-key object, its input and the reason.
  EXPECT_EQ(lines[1][0], "{\"input\": \"nan\", \"error\": \"not representable\"}");
  EXPECT_EQ(lines[2][0], "{\"input\": \"\\\"\\\\\\u0001\\uFFFD\xC3\xA9\", \"error\": \"not a number or pattern\"}");

  // The bytes at the edges of what JSON and UTF-8 allow, a line each: the last control byte and DEL
  // escaped; a surrogate, an overlong form and a code point past U+10FFFF invalid, each of their
  // bytes one U+FFFD; the last code points before the surrogates and before the end kept.
  const struct {
    const char* what;
    std::string line;
    std::string input;  // as the JSON row holds it
  } kEdges[] = {
      {"0x1F", "\x1F", "\\u001F"},
      {"DEL", "\x7F", "\\u007F"},
      {"a UTF-16 surrogate", "\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD"},
      {"an overlong form", "\xE0\x80\x80", "\\uFFFD\\uFFFD\\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD"},
      {"U+D7FF", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  // All edges go in one run, one per line, so their JSON rows come back in the same order.
  std::string input;
  for (const auto& c : kEdges) input += c.line + "\n";
  // No format is given. Every line is refused, which makes the status 1 while each row is still
  // written.
  const Result edges = RunCli({"explain", "--json"}, input);
  EXPECT_EQ(edges.status, 1);
  std::istringstream edge_rows(edges.out);
  for (const auto& c : kEdges) {
    std::string row;
    std::getline(edge_rows, row);
    EXPECT_EQ(row, "{\"input\": \"" + c.input + "\", \"error\": \"not a number or pattern\"}") << c.what;
  }
}

}  // namespace
