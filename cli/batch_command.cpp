#include "cli/batch_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_conversion.h"
#include "cli/cli_io.h"
#include "cli/progress_bar.h"
#include "cli/usage.h"
#include "platform/services.h"

namespace quorvel::cli {
namespace {

// The routine's message boxes, as lines on standard error: "quorvel-cli: 错误: <text>".
class TerminalBoxes final : public platform::Services {
 public:
  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    std::string_view text = request.text;
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    // The routine's lines stand before the box's. Unchecked: the routine keeps its own account of
    // failures on standard output, reported when it returns.
    std::fflush(stdout);
    Err("quorvel-cli: " + request.caption + ": ");
    Err(text);
    Err("\n");
    return platform::kIdOk;
  }
  std::optional<std::string> PickFile(const platform::FilePickerRequest&) override { return std::nullopt; }
  void OpenWithDefaultApplication(std::string_view) override {}
  void Sleep(unsigned) override {}
};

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

  // The routine gets the slots as given, its own check of their count included.
  std::vector<const char*> vector{"quorvel-cli"};
  vector.insert(vector.end(), argv + first_slot, argv + argc);
  TerminalBoxes boxes;
  platform::ScopedServices installed(boxes);
  BatchSettings settings;
  settings.stop_when_standard_output_fails = true;
  // A line per input line is for scripts; a person at a terminal gets a progress bar instead.
  const bool at_terminal = ::isatty(STDOUT_FILENO) == 1;
  settings.line_diagnostics = !quiet && !at_terminal;
  std::optional<ProgressBar> bar;
  if (!quiet && at_terminal && ::isatty(STDERR_FILENO) == 1) {
    bar.emplace(TerminalColumns());
    settings.observer = &*bar;
  }
  BatchReport report;
  RunBatchConversion(static_cast<int>(vector.size()), vector.data(), settings, report);
  if (report.standard_output_error != 0) FailWrite(report.standard_output_error);
  return !report.arguments_refused && report.outcome.status == BatchStatus::kDone ? 0 : 1;
}

}  // namespace quorvel::cli
