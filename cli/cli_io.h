// quorvel-cli's standard streams, checked. A script reads the exit status, so no failure may end as
// success: a write that fails (a full disk, a reader that went away with SIGPIPE ignored, a file size
// limit) ends the process at once with status 1, after one line "quorvel-cli: write error: <reason>" on
// standard error where that still works.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::cli {

// Writes to standard output (buffered) or standard error; a failure ends the process with status 1.
void Out(std::string_view text);
void Err(std::string_view text);
// Hands everything written so far to the system; a failure ends the process with status 1.
void FlushOut();
// Ends a row of standard output with a line feed; with line buffering on (grep's --line-buffered), the
// row is handed to the system at once, so that a program reading through a pipe gets it without
// waiting for the input to end.
void EndRow();
void SetLineBuffered(bool on);
// Ends the process with `status` after flushing standard output (checked, so a late failure still
// turns the status into 1).
[[noreturn]] void Exit(int status);

// Reports a failed write of standard output with `error` (an errno value) and ends the process with
// status 1. For callers that wrote standard output by other means.
[[noreturn]] void FailWrite(int error);

// Lines of standard input, each without its LF or CR LF.
class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  enum class Result { kLine, kEnd, kError };
  // Reads the next line; `line` stays valid until the next call. kError: a read error or a line too
  // long for memory, never taken for the end of the input; `Error()` tells which, as an errno value.
  Result Next(std::string_view& line);
  int Error() const { return error_; }
  // The number of the line last read (or that failed), counted from 1.
  std::uint64_t LineNumber() const { return number_; }

 private:
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::uint64_t number_ = 0;
  int error_ = 0;
};

// Reports a failed read of standard input at the reader's line and ends the process with status 1.
[[noreturn]] void FailRead(const LineReader& reader);

}  // namespace quorvel::cli
