/*
 * Runs one batch from its argument texts: it reads the texts, runs and reports the job, and maps
 * the final status to an exit code.
 */
#include "batch/batch_conversion.h"

#include "platform/services.h"

namespace quorvel {

int RunBatchConversion(int argc, const char* const* argv) {
  const BatchArguments arguments = ParseBatchArguments(argc, argv);
  // Refused texts never start a run; the routine exits 1 at once.
  if (!arguments.refusal.empty()) {
    ReportRefusedArguments(arguments);
    return 1;
  }
  const BatchReport report = RunAndReport(arguments.job, BatchSettings{});
  if (!report.refusal.empty()) platform::MessageBox(nullptr, report.refusal, kBatchRefusalCaption, platform::kMbOk);
  const BatchStatus status = report.outcome.status;
  // For example, kRefusedLine exits 0 and kWriteFailed exits 1.
  return status == BatchStatus::kDone || status == BatchStatus::kRefusedLine ? 0 : 1;
}

}  // namespace quorvel
