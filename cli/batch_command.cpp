#include "cli/batch_command.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_arguments.h"
#include "batch/batch_report.h"
#include "cli/arguments.h"
#include "cli/cli_io.h"
#include "cli/progress_bar.h"
#include "cli/usage.h"
#include "platform/standard_descriptors.h"

namespace quorvel::cli {
namespace {

// "-" names standard input in the INPUT slot and standard output in the OUTPUT slot.
const char* PathOrStandardStream(const char* slot) { return std::string_view(slot) == "-" ? nullptr : slot; }

}  // namespace

int RunBatchCommand(int argc, char** argv) {
  // Options come before the slots only: past the first slot every word is a slot, "-" and "--x" too.
  static constexpr KnownOption kOptions[] = {{"--help"}, {"-h"}, {"--quiet"}};
  std::string why;
  const std::optional<Arguments> arguments =
      ReadArguments(std::span<char* const>(argv, static_cast<std::size_t>(argc)), kOptions, "batch", why, true);
  if (!arguments) return WrongCall(why);
  if (arguments->Has("--help") || arguments->Has("-h")) {
    Out(kUsage);
    return 0;
  }
  const bool quiet = arguments->Has("--quiet");

  // The five slots of the routine's argument vector after its program name; past them, ignored.
  const std::vector<std::string_view>& slots = arguments->words;
  if (slots.size() < 5) {
    const int error = ReportRefusedArguments({.job = {}, .refusal = kTooFewBatchArguments});
    if (error != 0) FailWrite(error);
    return 1;
  }
  // The words point into argv, so each is a whole C string.
  const BatchJob job = BatchJobOfTexts(slots[0].data(), PathOrStandardStream(slots[1].data()),
                                       PathOrStandardStream(slots[2].data()), slots[3].data(), slots[4].data());

  // Standard output closed at start takes no writes: converted lines meant for it fail there, but where
  // the output is a file, only the routine's own lines would go there, and those are lost as on
  // /dev/null while the run goes on. An output path that names standard output itself (/dev/stdout)
  // keeps it as it is, so that the path fails to open.
  if (job.output_path != nullptr && !platform::StandardOutputTakesWrites() &&
      !platform::NamesStandardOutput(job.output_path) && !platform::DiscardStandardOutput()) {
    FailWrite(EBADF);
  }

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
