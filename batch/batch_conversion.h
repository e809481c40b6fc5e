// The batch conversion routine with the shape of a console program's entry point: six texts in, short
// diagnostic lines on standard output, a message box for every refusal, 0 or 1 out. It parses the texts
// and says what the typed job (batch_job.h) reports.
#pragma once

#include <cstdint>

#include "batch/batch_job.h"

namespace quorvel {

// Runs one batch conversion under an argument vector:
//   argv[0] program name (never read)
//   argv[1] direction: exactly "1" converts hex patterns to decimal values, anything else decimal
//           values to patterns
//   argv[2] input path, opened for reading as text
//   argv[3] output path, created or emptied, written as text (lines end in CR LF)
//   argv[4] decimals of every fixed-point field (ParseCount)
//   argv[5] precision of hex input: exactly "1" double, anything else single
// Texts past argv[5] are ignored. Standard output gets, in order: the welcome line; "read one line :N..."
// before each line is converted; then "input a char to exit" at the end of the input, or the line of
// the failure ("err input", "open input file failed", "create output file failed", "read input file
// failed", "write output file failed", "input and output are the same file", "Error double float Hex
// In:<line>"). Every stop but the end of the input shows a message box captioned "错误" with no owner.
// Returns 0 when the input was read to its end or the run stopped at a line beginning with ';', 1 for
// every other stop. Every file it opened is closed when it returns.
int RunBatchConversion(int argc, const char* const* argv);

// What a caller may ask of a run beyond the six texts.
struct BatchSettings {
  // Write "read one line :N..." before each line (a terminal may show a progress bar instead).
  bool line_diagnostics = true;
  // Also told of every line, e.g. to draw progress; not owned.
  BatchListener* observer = nullptr;
  // Stop the run as soon as a diagnostic line cannot be written (status kStopped). A program whose
  // standard output is its contract wants this; the dialog, which never shows the lines, does not.
  bool stop_when_standard_output_fails = false;
};

// What happened, for callers that act on more than 0 and 1.
struct BatchReport {
  bool arguments_refused = false;  // fewer than six texts: nothing was opened
  BatchOutcome outcome;
  int standard_output_error = 0;   // errno of the first failed write of the diagnostic lines
};

int RunBatchConversion(int argc, const char* const* argv, const BatchSettings& settings, BatchReport& report);

}  // namespace quorvel
