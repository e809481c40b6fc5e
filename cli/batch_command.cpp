#include "cli/batch_command.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_arguments.h"
#include "batch/batch_report.h"
#include "cli/cli_io.h"
#include "cli/progress_bar.h"
#include "cli/usage.h"

namespace quorvel::cli {
namespace {

// "-" names standard input in the INPUT slot and standard output in the OUTPUT slot.
const char* PathOrStandardStream(const char* slot) { return std::string_view(slot) == "-" ? nullptr : slot; }

}  // namespace

int RunBatchCommand(int argc, char** argv) {
  bool quiet = false;
  int first_slot = 0;
  for (; first_slot < argc; ++first_slot) {
    const std::string_view word = argv[first_slot];
    if (word == "--") {
      ++first_slot;
      break;
    }
    if (word == "--help" || word == "-h") {
      Out(kUsage);
      return 0;
    }
    if (word == "--quiet") {
      quiet = true;
      continue;
    }
    if (!word.starts_with("--")) break;
    return WrongCall("unknown option '" + std::string(word) + "' for batch");
  }

  // The five slots of the routine's argument vector after its program name; past them, ignored.
  char** const slots = argv + first_slot;
  if (argc - first_slot < 5) {
    const int error = ReportRefusedArguments({.job = {}, .refusal = kTooFewBatchArguments});
    if (error != 0) FailWrite(error);
    return 1;
  }
  const BatchJob job = BatchJobOfTexts(slots[0], PathOrStandardStream(slots[1]), PathOrStandardStream(slots[2]),
                                       slots[3], slots[4]);

  BatchSettings settings;
  settings.stop_when_standard_output_fails = true;
  // A line per input line is for scripts; a person at a terminal gets a progress bar instead, on
  // standard error, unless the converted lines themselves go to that terminal.
  const bool lines_to_stderr = job.output_path == nullptr;
  const bool lines_at_terminal = ::isatty(lines_to_stderr ? STDERR_FILENO : STDOUT_FILENO) == 1;
  const bool output_at_terminal = lines_to_stderr && ::isatty(STDOUT_FILENO) == 1;
  settings.line_diagnostics = !quiet && !lines_at_terminal;
  std::optional<ProgressBar> bar;
  if (!quiet && lines_at_terminal && !output_at_terminal && ::isatty(STDERR_FILENO) == 1) {
    bar.emplace(TerminalColumns());
    settings.observer = &*bar;
  }
  const BatchReport report = RunAndReport(job, settings);
  if (report.standard_output_error != 0) FailWrite(report.standard_output_error);
  if (!report.refusal.empty()) {
    std::string_view text = report.refusal;
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    Err("quorvel-cli: ");
    Err(kBatchRefusalCaption);
    Err(": ");
    Err(text);
    Err("\n");
  }
  return report.outcome.status == BatchStatus::kDone ? 0 : 1;
}

}  // namespace quorvel::cli
