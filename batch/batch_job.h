// The batch conversion as a typed job: a text file of numbers converted line by line into a second text
// file, a status out. No message boxes and no diagnostics of its own: callers say what they want to say
// through a listener. The routine with the console entry point's shape (batch_conversion.h) is one such
// caller, quorvel-cli another.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/number_text.h"

namespace quorvel {

enum class BatchDirection : std::uint8_t {
  kFloatToHex,        // decimal values to ;  fixed  ;  %08x%08x  ;  %08x  ;
  kSingleHexToFloat,  // single-precision patterns to  token  ;  fixed
  kDoubleHexToFloat,  // double-precision patterns to  token  ;  fixed  ;  %08x  ;  fixed
};

struct BatchJob {
  BatchDirection direction = BatchDirection::kFloatToHex;
  // Paths as the file system takes them; nullptr names the process's standard input or output (which
  // is then read or written as it stands: nothing is emptied, and it stays open after the run).
  const char* input_path = "";
  const char* output_path = "";
  Count decimals = 9;  // of every fixed-point field, as FormatFixed takes them
};

enum class BatchStatus : std::uint8_t {
  kDone,                // the input was read to its end
  kRefusedLine,         // stopped at a line that begins with ';'
  kDoubleTokenTooLong,  // stopped at a double-precision token over 16 bytes
  kOutputNotCreated,
  kInputNotOpened,
  kReadFailed,
  kWriteFailed,
  kSameFile,  // the output names the input file itself
  kStopped,   // the listener asked to stop
};

struct BatchOutcome {
  BatchStatus status = BatchStatus::kDone;
  // The output file was created (or emptied) by this run. False for every stop that comes before that:
  // the input missing, unreadable or refused at its first line, the same file, no output created.
  bool output_created = false;
  std::uint64_t lines_converted = 0;  // input lines converted into output lines
  std::uint64_t output_bytes = 0;     // bytes that reached the output file
  int system_error = 0;               // errno of an open, read, write or close failure; else 0

  // The run left something in the output file worth showing: it finished, or stopped after some lines
  // reached the file.
  bool WroteOutput() const { return output_created && (status == BatchStatus::kDone || output_bytes > 0); }
};

// What a run tells its caller as it goes. Calls come on the caller's thread, in input order.
class BatchListener {
 public:
  // Once, when the input is open: its size in bytes (0 when it is not a regular file).
  virtual void OnStart(std::uint64_t input_size) { (void)input_size; }
  // When standard output writes to a file of the run: the output (named "-", /dev/stdout, or the file
  // standard output is redirected to), or the input. Anything else written to standard output would
  // then land among the output's lines, or grow the input as it is read. Comes before OnOutputCreated.
  virtual void OnStandardOutputShared() {}
  // Once, when the output is open, before the first line.
  virtual void OnOutputCreated() {}
  // Before line `number` (from 1) is converted; `input_position` is the input bytes consumed with it.
  // Returning false stops the run before the line is converted (status kStopped).
  virtual bool OnLine(std::uint64_t number, std::uint64_t input_position) = 0;
  // The line, as read (its LF kept, up to a NUL), whose double-precision token was too long.
  virtual void OnDoubleTokenTooLong(std::string_view line) { (void)line; }
  // Once, after OnStart, when the run is over for whatever reason and before it returns.
  virtual void OnEnd() {}

 protected:
  ~BatchListener() = default;
};

// Converts the job's input into its output. One output line per input line, each ending in CR LF; a
// line of more than 1023 bytes arrives as several reads and is converted as several lines.
//
// Order of work: the input is opened and its first line read before the output is touched, so a
// missing or unreadable input, or one that begins with ';' (such as a file of this routine's own
// output), leaves an existing output file as it was; an output naming the input file (a regular file;
// a terminal or a pipe may be both) is refused the same way. Then the output is created and the lines
// converted. Every read, write and close is checked; a failure stops the run with the lines before it
// kept. Both files are closed, input first, when it returns. Allocates its buffers once per run,
// nothing per line, so files of any length convert in fixed memory. Reentrant: all working storage
// belongs to the call. Where the process may run on two processors and the input may hold more than a
// batch of 4096 lines (a regular file of more than 4096 bytes, or a pipe or a terminal), the lines are
// formatted and written on a second thread, made and ended within the call, a batch at a time; the
// listener hears from the caller's thread only. Either way the output, the count of converted lines
// and the status are the same.
BatchOutcome RunBatchJob(const BatchJob& job, BatchListener& listener);

}  // namespace quorvel
