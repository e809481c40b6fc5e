// quorvel-cli when the system fails it: full disks, readers that went away, closed descriptors, file
// size and memory limits, unreadable input. No failure may end with exit status 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

using quorvel::testing::ReadBytes;

using quorvel::testing::WriteBytes;

// Where the child's standard output goes.
enum class Stdout { kFile, kDevNull, kDevFull, kClosed, kPipeWithoutReader };

struct Launch {
  std::vector<std::string> args;
  std::string stdin_path = "/dev/null";
  int stdin_fd = -1;  // used instead of stdin_path when set
  Stdout out = Stdout::kFile;
  rlim_t file_size_limit = RLIM_INFINITY;  // with SIGXFSZ ignored, so writes fail with EFBIG
  rlim_t address_space = RLIM_INFINITY;
};

struct Ran {
  std::string out;
  std::string err;
  int status = -1;  // exit status, -1 when killed by a signal
};

class CliFailureTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return dir_ / name; }

  Ran Run(const Launch& launch) {
    std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
    for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path out = Path("stdout"), err = Path("stderr");
    int pipe_fds[2] = {-1, -1};
    if (launch.out == Stdout::kPipeWithoutReader) {
      EXPECT_EQ(::pipe(pipe_fds), 0);
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in = launch.stdin_fd >= 0 ? launch.stdin_fd : ::open(launch.stdin_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      switch (launch.out) {
        case Stdout::kFile: ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1); break;
        case Stdout::kDevNull: ::dup2(::open("/dev/null", O_WRONLY), 1); break;
        case Stdout::kDevFull: ::dup2(::open("/dev/full", O_WRONLY), 1); break;
        case Stdout::kClosed: ::close(1); break;
        case Stdout::kPipeWithoutReader:
          ::close(pipe_fds[0]);
          ::dup2(pipe_fds[1], 1);
          std::signal(SIGPIPE, SIG_IGN);  // an ignored signal stays ignored across exec
          break;
      }
      if (launch.file_size_limit != RLIM_INFINITY) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{launch.file_size_limit, launch.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (launch.address_space != RLIM_INFINITY) {
        const rlimit limit{launch.address_space, launch.address_space};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      // Descriptors 3 and up that the test process holds stay out of the child's way.
      for (int fd = 3; fd < 64; ++fd) {
        if (fd != launch.stdin_fd) ::close(fd);
      }
      ::execv(QUORVEL_CLI, argv.data());
      ::_exit(127);
    }
    if (launch.out == Stdout::kPipeWithoutReader) {
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
    }
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    Ran r;
    r.out = launch.out == Stdout::kFile ? ReadBytes(out) : "";
    r.err = ReadBytes(err);
    r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return r;
  }

  quorvel::testing::TempDir dir_;
};

// "1\n" .. "N\n".
std::string Numbers(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

std::size_t LinesIn(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The last line of `text`, with its line feed.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.empty() ? 0 : text.size() - 1;
  const std::size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

const std::string kWriteErrorFull = "quorvel-cli: write error: No space left on device\n";

TEST_F(CliFailureTest, FullStandardOutputIsAWriteError) {
  WriteBytes(Path("in.txt"), "1\n2\n");
  const std::string in = Path("in.txt").string(), out = Path("out.txt").string();
  const std::vector<std::vector<std::string>> calls = {
      {"to-hex", "1"},
      {"to-hex"},
      {"code", "F2341234"},
      {"--help"},
      {"--version"},
      {"batch", "--help"},
      {"batch", "0", in, out, "9", "0"},
  };
  for (const auto& args : calls) {
    const Ran r = Run({.args = args, .stdin_path = in, .out = Stdout::kDevFull});
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, kWriteErrorFull) << args[0];
  }
}

TEST_F(CliFailureTest, AReaderThatWentAwayStopsTheRunAtOnce) {
  constexpr int kLines = 200000;
  WriteBytes(Path("in.txt"), Numbers(kLines));
  const std::string in = Path("in.txt").string(), out = Path("out.txt").string();

  const Ran batch = Run({.args = {"batch", "0", in, out, "9", "0"}, .out = Stdout::kPipeWithoutReader});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, "quorvel-cli: write error: Broken pipe\n");
  // Stopped with the first block of progress lines, not after converting everything for nobody.
  EXPECT_LT(LinesIn(ReadBytes(out)), std::size_t{kLines / 10});

  const Ran rows = Run({.args = {"to-hex"}, .stdin_path = in, .out = Stdout::kPipeWithoutReader});
  EXPECT_EQ(rows.status, 1);
  EXPECT_EQ(rows.err, "quorvel-cli: write error: Broken pipe\n");
}

TEST_F(CliFailureTest, FileSizeLimitIsAWriteError) {
  WriteBytes(Path("in.txt"), Numbers(5000));
  const std::string in = Path("in.txt").string(), out = Path("out.txt").string();
  // The batch output file: the routine's own report, its lines up to the limit kept.
  const Ran batch = Run({.args = {"batch", "0", in, out, "9", "0"}, .out = Stdout::kDevNull, .file_size_limit = 10000});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, "quorvel-cli: 错误: 写入输出文件失败!!!\n");
  EXPECT_EQ(fs::file_size(out), 10000u);
  // Standard output as a file under the limit.
  const Ran rows = Run({.args = {"to-hex"}, .stdin_path = in, .file_size_limit = 10000});
  EXPECT_EQ(rows.status, 1);
  EXPECT_EQ(rows.err, "quorvel-cli: write error: File too large\n");
}

TEST_F(CliFailureTest, ReadErrorsAreNotTheEndOfTheInput) {
  // A folder as standard input: the first read fails.
  const Ran folder = Run({.args = {"to-hex"}, .stdin_path = dir_.path().string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "quorvel-cli: line 1: read error: Is a directory\n");

  // A batch input whose first read fails: the output is neither created nor touched.
  const std::string out = Path("out.txt").string();
  const Ran batch = Run({.args = {"batch", "0", "/proc/self/mem", out, "9", "0"}});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.out, "Welcome to use this tool,support by Tavrenko!\nread input file failed\n");
  EXPECT_EQ(batch.err, "quorvel-cli: 错误: 读取输入文件失败!!!\n");
  EXPECT_FALSE(fs::exists(out));
}

#if !defined(QUORVEL_SANITIZED)  // the sanitizers reserve far more address space than any limit here
TEST_F(CliFailureTest, ALineThatDoesNotFitInMemoryIsAnError) {
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // One endless line, until the reader goes away.
  std::thread writer([fd = fds[1]] {
    const std::string block(1 << 16, '7');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  });
  const Ran r = Run({.args = {"to-hex"}, .stdin_fd = fds[0], .address_space = rlim_t{64} << 20});
  ::close(fds[0]);
  writer.join();
  std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel-cli: line 1: read error: Cannot allocate memory\n");
  EXPECT_EQ(r.out, "");
}
#endif

TEST_F(CliFailureTest, AClosedStandardOutputTakesNoRows) {
  WriteBytes(Path("in.txt"), "1\n2\n");
  const std::string in = Path("in.txt").string(), out = Path("out.txt").string();
  // The output file must not take descriptor 1: the progress lines would land inside the data. Those
  // lines are all that standard output would get, so they are lost and the run succeeds.
  const Ran batch = Run({.args = {"batch", "0", in, out, "9", "0"}, .out = Stdout::kClosed});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(ReadBytes(out),
            ";\t\t1.000000000;\t\t3ff0000000000000;\t\t3f800000;\r\n"
            ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n");

  // Where the rows themselves go to standard output, every command says they could not be written.
  const struct {
    std::vector<std::string> args;
    std::string err;  // the last line of standard error
  } calls[] = {
      {{"to-hex", "1"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"to-hex"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"code", "F2341234"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"explain", "--format", "e5m2", "--all", "--json"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"explain", "--format", "binary32"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"--help"}, "quorvel-cli: write error: Bad file descriptor\n"},
      {{"batch", "0", in, "-", "9", "0"}, "quorvel-cli: 错误: 写入输出文件失败!!!\n"},
      {{"batch", "1", "-", "-", "9", "0"}, "quorvel-cli: 错误: 写入输出文件失败!!!\n"},
      // Standard output by a name of its own: no longer there to open.
      {{"batch", "0", in, "/dev/stdout", "9", "0"}, "quorvel-cli: write error: Bad file descriptor\n"},
  };
  for (const auto& c : calls) {
    const Ran r = Run({.args = c.args, .stdin_path = in, .out = Stdout::kClosed});
    const std::string what = c.args[0] + " " + c.args.back();
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(LastLine(r.err), c.err) << what << ": " << r.err;
  }
  // Nothing to write, nothing lost.
  EXPECT_EQ(Run({.args = {"to-hex"}, .out = Stdout::kClosed}).status, 0);
}

TEST_F(CliFailureTest, BatchExitStatusIsZeroOnlyForAWholeRun) {
  const std::string in = Path("in.txt").string(), out = Path("out.txt").string();
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> args;  // after "batch"; IN and OUT stand for the paths
    int status;
    std::string err;
  } cases[] = {
      {"done", "1\n", {"0", "IN", "OUT", "9", "0"}, 0, ""},
      {"done after --", "1\n", {"--", "0", "IN", "OUT", "9", "0"}, 0, ""},
      // Past the first slot every word is a slot: "--quiet" here is the count of decimals, 0.
      {"an option's name as a slot", "1\n", {"0", "IN", "OUT", "--quiet", "0"}, 0, ""},
      {"';' first", ";\n", {"0", "IN", "OUT", "9", "0"}, 1, "quorvel-cli: 错误: 错误的格式或转换的输出格式!!!\n"},
      {"too long",
       "00000000000000001\n",
       {"1", "IN", "OUT", "9", "1"},
       1,
       "quorvel-cli: 错误: 双精度hex超过16字节!!!\n"},
      {"no input", "", {"0", "missing.txt", "OUT", "9", "0"}, 1, "quorvel-cli: 错误: 打开输入文件失败!!!\n"},
      {"no output", "1\n", {"0", "IN", "no/such/out.txt", "9", "0"}, 1, "quorvel-cli: 错误: 创建输出文件失败!!!\n"},
      {"the same file",
       "1\n",
       {"0", "IN", "IN", "9", "0"},
       1,
       "quorvel-cli: 错误: 输入文件和输出文件是同一个文件!!!\n"},
      {"too few slots", "1\n", {"0", "IN", "OUT", "9"}, 1, ""},
      {"an unknown option",
       "1\n",
       {"--fast", "0", "IN", "OUT", "9", "0"},
       2,
       "quorvel-cli: unknown option '--fast' for batch\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(in, c.input);
    std::vector<std::string> args{"batch"};
    for (const auto& a : c.args) args.push_back(a == "IN" ? in : a == "OUT" ? out : a);
    const Ran r = Run({.args = args});
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.what;
  }
}

TEST_F(CliFailureTest, SlipsNeverEmptyTheUsersFile) {
  const std::string values = Path("values.txt").string(), patterns = Path("patterns.txt").string();
  WriteBytes(values, "-314.15926\n0.1\n");
  // "--" before the slots is the end of the options, not the direction.
  ASSERT_EQ(Run({.args = {"batch", "--", "0", values, patterns, "9", "0"}}).status, 0);
  EXPECT_EQ(ReadBytes(values), "-314.15926\n0.1\n");
  const std::string converted = ReadBytes(patterns);
  EXPECT_EQ(converted.substr(0, 3), ";\t\t");
  // The paths swapped: the patterns file is refused at its first line and the values file kept.
  const Ran swapped = Run({.args = {"batch", "0", patterns, values, "9", "0"}});
  EXPECT_EQ(swapped.status, 1);
  EXPECT_EQ(ReadBytes(values), "-314.15926\n0.1\n");
  EXPECT_EQ(ReadBytes(patterns), converted);
}

}  // namespace
