// quorvel-cli with a person on the other side: a progress bar at a terminal instead of a line per input
// line, --quiet, and rows handed over one by one with --line-buffered.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

using quorvel::testing::ReadBytes;

class CliTerminalTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  void WriteLines(const std::string& path, int count) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= count; ++i) out << i << ".5\n";
  }

  quorvel::testing::TempDir dir_;
};

// Pointers into `args`, which must outlive them.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Runs quorvel-cli with standard input, output and error on one pseudo-terminal, as in a terminal
// window (or standard error sent to `stderr_path`, as by 2>FILE); returns everything it wrote there.
std::string RunAtTerminal(const std::vector<std::string>& args, int* status, const std::string& stderr_path = "") {
  std::vector<char*> argv = Argv(args);
  int master = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (!stderr_path.empty()) ::dup2(::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::execv(QUORVEL_CLI, argv.data());
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      shown.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has gone and the terminal has no writer left
    }
  }
  ::close(master);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return shown;
}

TEST_F(CliTerminalTest, BatchDrawsAProgressBarInsteadOfALinePerLine) {
  const std::string in = Path("in.txt"), out = Path("out.txt");
  WriteLines(in, 50000);
  int status = -1;
  const std::string shown = RunAtTerminal({"batch", "0", in, out, "9", "0"}, &status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(shown.find("read one line"), std::string::npos) << "no line per input line at a terminal";
  // The routine's other lines stay (the terminal turns LF into CR LF).
  EXPECT_EQ(shown.find("Welcome to use this tool,support by Tavrenko!\r\n"), 0u) << shown;
  EXPECT_TRUE(shown.ends_with("input a char to exit\r\n")) << shown;
  // The bar: drawn at the start with its share and count, then cleared before the last line.
  const std::size_t bar = shown.find("\r[");
  ASSERT_NE(bar, std::string::npos) << shown;
  EXPECT_NE(shown.find("%  ", bar), std::string::npos) << shown;
  EXPECT_NE(shown.find(" lines", bar), std::string::npos) << shown;
  EXPECT_NE(shown.rfind("\r\033[Kinput a char to exit"), std::string::npos) << shown;
  // And the conversion is whole.
  const std::string converted = ReadBytes(out);
  EXPECT_EQ(std::count(converted.begin(), converted.end(), '\n'), 50000);

  // Refusals still reach the terminal, after the bar is gone.
  std::ofstream(in, std::ios::trunc) << "1\n;\n";
  const std::string refused = RunAtTerminal({"batch", "0", in, out, "9", "0"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(refused.find("\r\033[Kquorvel-cli: 错误: 错误的格式或转换的输出格式!!!"), std::string::npos) << refused;

  // --quiet: no bar either.
  const std::string quiet = RunAtTerminal({"batch", "--quiet", "0", in, out, "9", "0"}, &status);
  EXPECT_EQ(quiet.find("\r["), std::string::npos) << quiet;
}

// The bar belongs to a person watching standard error: with 2>FILE it is not drawn into the file, and
// with the converted lines themselves going to the terminal it would only garble them.
TEST_F(CliTerminalTest, NoProgressBarWhereNobodyWatchesIt) {
  const std::string in = Path("in.txt"), out = Path("out.txt"), log = Path("log.txt");
  WriteLines(in, 50000);
  int status = -1;
  const std::string shown = RunAtTerminal({"batch", "0", in, out, "9", "0"}, &status, log);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(ReadBytes(log), "") << "no bar in a log file";
  EXPECT_EQ(shown, "Welcome to use this tool,support by Tavrenko!\r\ninput a char to exit\r\n");

  WriteLines(in, 3);
  const std::string rows = RunAtTerminal({"batch", "0", in, "-", "9", "0"}, &status);
  EXPECT_EQ(status, 0) << rows;
  EXPECT_EQ(rows.find("\r["), std::string::npos) << rows;
  EXPECT_EQ(rows.find("read one line"), std::string::npos) << rows;
  EXPECT_NE(rows.find(";\t\t1.500000000;\t\t3ff8000000000000;\t\t3fc00000;\r\r\n"), std::string::npos) << rows;
}

TEST_F(CliTerminalTest, QuietDropsTheLinePerLineAnywhere) {
  const std::string in = Path("in.txt"), out = Path("out.txt"), said = Path("said.txt");
  WriteLines(in, 3);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    const std::vector<std::string> args{"batch", "--quiet", "0", in, out, "9", "0"};
    std::vector<char*> argv = Argv(args);
    ::execv(QUORVEL_CLI, argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  EXPECT_EQ(ReadBytes(said), "Welcome to use this tool,support by Tavrenko!\ninput a char to exit\n");
}

// A program that writes a value and waits for its row, through pipes both ways: the row commands and
// explain alike.
TEST_F(CliTerminalTest, LineBufferedHandsEachRowOverAtOnce) {
  const struct {
    std::vector<std::string> args;
    std::string row;
  } commands[] = {
      {{"to-hex"}, "3FF0000000000000\t3F800000\t1.000000E+000\n"},
      {{"explain", "--format", "e4m3fn", "--json"},
       "{\"format\": \"e4m3fn\", \"input\": \"1\", \"pattern\": \"38\", \"bytes_ABCD\": \"38\", \"bytes_DCBA\": "
       "\"38\", \"bytes_BADC\": \"38\", \"bytes_CDAB\": \"38\", \"sign\": \"0\", \"exponent_field\": \"7\", "
       "\"fraction_field\": \"0\", \"class\": \"normal\", \"payload\": \"-\", \"exact\": \"1e0\", \"shortest\": "
       "\"1e0\", \"next_down\": \"37\", \"next_up\": \"39\", \"ulp\": \"1.25e-1\", \"rounding\": \"exact\", "
       "\"error\": \"0\"}\n"},
  };
  for (const auto& command : commands) {
    for (const bool buffered : {true, false}) {
      SCOPED_TRACE(command.args[0] + (buffered ? " --line-buffered" : " default"));
      int to_cli[2], from_cli[2];
      ASSERT_EQ(::pipe(to_cli), 0);
      ASSERT_EQ(::pipe(from_cli), 0);
      std::vector<std::string> args = command.args;
      if (buffered) args.push_back("--line-buffered");
      std::vector<char*> argv = Argv(args);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::dup2(to_cli[0], 0);
        ::dup2(from_cli[1], 1);
        for (const int fd : {to_cli[0], to_cli[1], from_cli[0], from_cli[1]}) ::close(fd);
        ::execv(QUORVEL_CLI, argv.data());
        ::_exit(127);
      }
      ::close(to_cli[0]);
      ::close(from_cli[1]);
      ASSERT_EQ(::write(to_cli[1], "1\n", 2), 2);
      pollfd ready{from_cli[0], POLLIN, 0};
      // The row comes while the input is still open, or (without the option) not at all.
      const int polled = ::poll(&ready, 1, buffered ? 10000 : 500);
      std::string row;
      if (polled == 1) {
        char buffer[1024];
        const ssize_t got = ::read(from_cli[0], buffer, sizeof buffer);
        if (got > 0) row.assign(buffer, static_cast<std::size_t>(got));
      }
      EXPECT_EQ(row, buffered ? command.row : "");
      ::close(to_cli[1]);
      ::close(from_cli[0]);
      int wait_status = 0;
      ::waitpid(pid, &wait_status, 0);
      EXPECT_EQ(WEXITSTATUS(wait_status), 0);
    }
  }
}

}  // namespace
