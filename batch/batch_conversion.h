// The batch conversion routine with the shape of a console program's entry point: six texts in, short
// diagnostic lines on standard output, a message box for every refusal, 0 or 1 out. It reads the
// texts (batch_arguments.h), runs the job and says what it reports (batch_report.h), and shows the box.
#pragma once

#include "batch/batch_arguments.h"
#include "batch/batch_job.h"
#include "batch/batch_report.h"

namespace quorvel {

// Runs one batch conversion under an argument vector read by ParseBatchArguments. Standard output gets
// the lines of RunAndReport, or the welcome line and "err input" for fewer than six texts. Every stop
// but the end of the input shows a message box captioned "错误" with no owner. Returns 0 when the
// input was read to its end or the run stopped at a line beginning with ';', 1 for every other stop.
// Every file it opened is closed when it returns.
int RunBatchConversion(int argc, const char* const* argv);

}  // namespace quorvel
