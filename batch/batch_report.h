// A batch job run as the routine reports it: short diagnostic lines on standard output while it runs,
// and, for every stop but the end of the input, the text of the message box the caller shows.
//
// The lines, in order: the welcome line; "read one line :N..." before each line is converted; then
// "input a char to exit" at the end of the input, or the line of the failure ("open input file
// failed", "create output file failed", "read input file failed", "write output file failed", "input
// and output are the same file", "Error double float Hex In:<line>"). When the output is the file
// standard output writes to (as "-", /dev/stdout or a redirection), every one of these lines goes to
// standard error instead, so that the output holds its converted lines alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "batch/batch_arguments.h"
#include "batch/batch_job.h"

namespace quorvel {

// The caption of the message box of every refusal.
inline constexpr std::string_view kBatchRefusalCaption = "错误";

// What a caller may ask of a run.
struct BatchSettings {
  // Say "read one line :N..." before each line (a terminal may show a progress bar instead).
  bool line_diagnostics = true;
  // Also told of every line, e.g. to draw progress; not owned. Told of the start once the output is
  // open, after the welcome line has reached its stream.
  BatchListener* observer = nullptr;
  // Stop the run as soon as a diagnostic line cannot be written (status kStopped). A program whose
  // standard output is its contract wants this; the dialog, which never shows the lines, does not.
  bool stop_when_standard_output_fails = false;
};

struct BatchReport {
  BatchOutcome outcome;
  // The text of the message box to show, captioned kBatchRefusalCaption; empty for the end of the
  // input and for a run its observer stopped.
  std::string_view refusal;
  // errno of the first failed write of the diagnostic lines, 0 when all reached their stream.
  int standard_output_error = 0;
  // The lines went to standard error, the output being standard output's file.
  bool diagnostics_on_standard_error = false;
};

// Runs the job and says what it does. The run's lines are handed to the C library's stream when it
// returns (flushed too, unless it read the input to its end or stopped at a ';' line).
BatchReport RunAndReport(const BatchJob& job, const BatchSettings& settings);

// Says what the routine says for an argument vector it refuses: the welcome line and the refusal,
// flushed. Returns the errno of a failed write, or 0.
int ReportRefusedArguments(const BatchArguments& arguments);

}  // namespace quorvel
