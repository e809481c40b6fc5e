// quorvel-cli batch with the standard streams as its files: "-" for either slot, and an output that is
// the very file standard output writes to (/dev/stdout, /proc/self/fd/1, the redirection's own file,
// a pipe). The converted lines must reach the output whole and alone, the routine's own lines going to
// standard error; run through bash, as a user types them.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

using quorvel::testing::ReadBytes;
using quorvel::testing::TempDir;
using quorvel::testing::WriteBytes;

constexpr int kLines = 20000;  // well past every buffer on the way, so an overwrite would show
const std::string kWelcome = "Welcome to use this tool,support by Tavrenko!\n";

std::string Lines(std::vector<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line;
  return text;
}

class CliStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string values, converted, diagnostics = kWelcome;
    for (int i = 1; i <= kLines; ++i) {
      values += std::to_string(i) + ".5\n";
      diagnostics += "read one line :" + std::to_string(i) + "...\n";
    }
    WriteBytes(dir_ / "in.txt", values);
    input_ = values;
    expected_lines_ = diagnostics + "input a char to exit\n";
    // The reference: the same input through an output file of its own.
    ASSERT_EQ(Shell("\"$Q\" batch 0 in.txt ref.txt 9 0 > /dev/null"), 0);
    expected_ = ReadBytes(dir_ / "ref.txt");
    ASSERT_EQ(std::count(expected_.begin(), expected_.end(), '\n'), kLines);
  }

  // Runs `script` with bash in the test's folder, $Q naming quorvel-cli; returns its exit status. A
  // fault here can make a file grow without end (the routine's lines fed back into its own input):
  // a file size limit and a time limit make that a quick failure instead of a full disk.
  int Shell(const std::string& script) {
    const std::string command = "cd '" + dir_.path().string() + "' && ulimit -f 262144 && Q='" + QUORVEL_CLI +
                                "' timeout 120 bash -o pipefail -c '" + script + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const char* name) const { return ReadBytes(dir_ / name); }

  TempDir dir_;
  std::string input_;           // in.txt
  std::string expected_;        // the converted lines
  std::string expected_lines_;  // the routine's lines for the whole input
};

TEST_F(CliStreamsTest, OutputThatIsStandardOutputGetsTheConvertedLinesAlone) {
  const char* const scripts[] = {
      "\"$Q\" batch 0 in.txt /dev/stdout 9 0 > out.txt 2> err.txt",
      "\"$Q\" batch 0 in.txt /proc/self/fd/1 9 0 > out.txt 2> err.txt",
      "\"$Q\" batch 0 in.txt out.txt 9 0 > out.txt 2> err.txt",
      "\"$Q\" batch 0 in.txt /dev/stdout 9 0 2> err.txt | cat > out.txt",
      "\"$Q\" batch 0 in.txt /proc/self/fd/1 9 0 2> err.txt | cat > out.txt",
      "\"$Q\" batch 0 in.txt - 9 0 > out.txt 2> err.txt",
      "\"$Q\" batch 0 - - 9 0 < in.txt 2> err.txt | cat > out.txt",
      "cat in.txt | \"$Q\" batch -- 0 - out.txt 9 0 > out.txt 2> err.txt",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    EXPECT_EQ(Shell(script), 0);
    EXPECT_TRUE(Read("out.txt") == expected_) << "the output holds the converted lines, nothing else";
    EXPECT_TRUE(Read("err.txt") == expected_lines_) << Read("err.txt").substr(0, 200);
  }
}

TEST_F(CliStreamsTest, StandardInputAndOutputInAPipeline) {
  // A filter between two others, in constant memory: the sorted lines are the sorted reference.
  ASSERT_EQ(Shell("cat in.txt | \"$Q\" batch 0 - - 9 0 2> err.txt | sort > sorted.txt && sort ref.txt > want.txt"), 0);
  EXPECT_TRUE(Read("sorted.txt") == Read("want.txt"));
  EXPECT_TRUE(Read("err.txt") == expected_lines_);

  // Hex patterns back, and the routine's lines stay on standard output when the output is a file.
  WriteBytes(dir_ / "hex.txt", "C073A28C5436B8FA\r\n3FF8000000000000\n");
  EXPECT_EQ(Shell("\"$Q\" batch 1 - out.txt 9 1 < hex.txt > said.txt 2> err.txt"), 0);
  EXPECT_EQ(Read("out.txt"), Lines({"C073A28C5436B8FA;\t\t-314.159260000;\t\tc39d1463;\t\t-314.159260000\r\n",
                                    "3FF8000000000000;\t\t1.500000000;\t\t3fc00000;\t\t1.500000000\r\n"}));
  EXPECT_EQ(Read("said.txt"), kWelcome + "read one line :1...\nread one line :2...\ninput a char to exit\n");
  EXPECT_EQ(Read("err.txt"), "");
}

struct FailureCase {
  const char* script;
  std::string err_ends_with;
  std::string out = "";  // out.txt after the run
};

TEST_F(CliStreamsTest, FailuresOfTheStandardStreamsAsOfFiles) {
  const std::string kNotOpened = "open input file failed\nquorvel-cli: 错误: 打开输入文件失败!!!\n";
  const std::string kWriteFailed = "write output file failed\nquorvel-cli: 错误: 写入输出文件失败!!!\n";
  const std::string kSameFile =
      "input and output are the same file\nquorvel-cli: 错误: 输入文件和输出文件是同一个文件!!!\n";
  const FailureCase cases[] = {
      {"\"$Q\" batch 0 - - 9 0 < in.txt > /dev/full 2> err.txt", kWriteFailed},
      {"\"$Q\" batch 0 in.txt /dev/stdout 9 0 > /dev/full 2> err.txt", kWriteFailed},
      {"\"$Q\" batch 0 - - 9 0 < . > out.txt 2> err.txt", kNotOpened},
      {"\"$Q\" batch 0 missing.txt - 9 0 2> err.txt | cat > out.txt", kWelcome + kNotOpened},
      {"printf \"1\\n;\\n\" | \"$Q\" batch 0 - - 9 0 2> err.txt > out.txt",
       "read one line :1...\nquorvel-cli: 错误: 错误的格式或转换的输出格式!!!\n",
       ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n"},
      // Reading a file while standard output appends to it would never end; each is refused or kept apart.
      {"\"$Q\" batch 0 in.txt - 9 0 >> in.txt 2> err.txt", kSameFile},
      {"\"$Q\" batch 0 - in.txt 9 0 < in.txt > said.txt 2> err.txt",
       "quorvel-cli: 错误: 输入文件和输出文件是同一个文件!!!\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.script);
    WriteBytes(dir_ / "out.txt", "");
    EXPECT_EQ(Shell(c.script), 1);
    const std::string err = Read("err.txt");
    EXPECT_TRUE(err.ends_with(c.err_ends_with)) << err.substr(0, 300);
    EXPECT_EQ(err.find("input a char to exit"), std::string::npos);
    EXPECT_TRUE(Read("in.txt") == input_) << "the input is never written";
    EXPECT_EQ(Read("out.txt"), c.out) << "nothing but converted lines reaches the output";
  }
}

TEST_F(CliStreamsTest, InputThatStandardOutputAppendsToIsLeftAsItWas) {
  EXPECT_EQ(Shell("\"$Q\" batch 0 in.txt out.txt 9 0 >> in.txt 2> err.txt"), 0);
  EXPECT_TRUE(Read("in.txt") == input_) << "the routine's lines went to the input it was reading";
  EXPECT_TRUE(Read("out.txt") == expected_);
  EXPECT_TRUE(Read("err.txt") == expected_lines_);
}

}  // namespace
