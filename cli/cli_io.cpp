#include "cli/cli_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/standard_stream.h"

namespace quorvel::cli {
namespace {

// A person at a terminal sees each row as it is made; a pipe or a file gets them in blocks.
bool line_buffered = ::isatty(STDOUT_FILENO) == 1;

// Straight to descriptor 2, unbuffered: the last thing a failing process says.
void SayOnStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(STDERR_FILENO, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace

void FailWrite(int error) {
  std::string line = "quorvel-cli: write error: ";
  line += std::strerror(error);
  line += '\n';
  SayOnStandardError(line);
  // No exit handlers: they would only try to flush the stream that failed once more.
  std::_Exit(1);
}

void Out(std::string_view text) {
  platform::StandardStream& out = platform::StandardOutput();
  out.Write(text);
  if (out.Error() != 0) FailWrite(out.Error());
}

void Err(std::string_view text) {
  platform::StandardStream& err = platform::StandardError();
  err.Write(text);
  // Standard error itself failed: there is nowhere left to say so.
  if (!err.Flush()) std::_Exit(1);
}

void FlushOut() {
  platform::StandardStream& out = platform::StandardOutput();
  if (!out.Flush()) FailWrite(out.Error());
  if (std::ferror(stdout)) FailWrite(EIO);
}

void SetLineBuffered(bool on) { line_buffered = on; }

void EndRow() {
  Out("\n");
  if (line_buffered) FlushOut();
}

void Exit(int status) {
  FlushOut();
  std::exit(status);
}

LineReader::~LineReader() { std::free(buffer_); }

LineReader::Result LineReader::Next(std::string_view& line) {
  errno = 0;
  const ssize_t length = ::getline(&buffer_, &capacity_, stdin);
  if (length < 0) {
    if (std::feof(stdin) && !std::ferror(stdin)) return Result::kEnd;
    // A read error, or a line that does not fit in memory (ENOMEM): never the end of the input.
    error_ = errno ? errno : EIO;
    ++number_;
    return Result::kError;
  }
  ++number_;
  line = std::string_view(buffer_, static_cast<std::size_t>(length));
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Result::kLine;
}

void FailRead(const LineReader& reader) {
  FlushOut();
  std::string message = "quorvel-cli: line " + std::to_string(reader.LineNumber()) +
                        ": read error: " + std::strerror(reader.Error()) + "\n";
  SayOnStandardError(message);
  std::_Exit(1);
}

}  // namespace quorvel::cli
