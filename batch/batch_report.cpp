#include "batch/batch_report.h"

#include "batch/line_number_text.h"
#include "platform/standard_stream.h"

namespace quorvel {
namespace {

using platform::StandardStream;

constexpr std::string_view kWelcome = "Welcome to use this tool,support by Tavrenko!\n";

// Says what the run reports as it goes, and passes it on to the caller's observer. Where the lines go
// is settled once the output is open, or the run is over: until then nothing but the welcome line has
// been said, and it waits here.
class Narrator final : public BatchListener {
 public:
  Narrator(const BatchJob& job, const BatchSettings& settings)
      : settings_(settings), standard_output_shared_(job.output_path == nullptr) {}

  void OnStart(std::uint64_t input_size) override { input_size_ = input_size; }

  void OnStandardOutputShared() override { standard_output_shared_ = true; }

  void OnOutputCreated() override {
    Settle();
    if (settings_.observer == nullptr) return;
    // What was said so far stands above whatever the observer draws.
    said_->Flush();
    settings_.observer->OnStart(input_size_);
    observer_started_ = true;
  }

  void OnEnd() override {
    if (observer_started_) settings_.observer->OnEnd();
  }

  [[gnu::always_inline]] bool OnLine(std::uint64_t number, std::uint64_t input_position) override {
    if (said_and_stopped_alone_) {
      StandardStream& said = *said_;
      said.WriteShort(number_.Next());
      return said.Error() == 0;
    }
    if (line_diagnostics_) {
      // A line number starts at 1 and rises by one with every call.
      StandardStream& said = *said_;
      said.WriteShort(number_.Next());
      if (stop_when_standard_output_fails_ && said.Error() != 0) return false;
    }
    return observer_ == nullptr || observer_->OnLine(number, input_position);
  }

  void OnDoubleTokenTooLong(std::string_view line) override {
    said_->Write("Error double float Hex In:");
    said_->Write(line);
    said_->Write("\n");
    if (settings_.observer) settings_.observer->OnDoubleTokenTooLong(line);
  }

  // The stream of the lines.
  StandardStream& Said() {
    if (said_ == nullptr) Settle();
    return *said_;
  }

 private:
  void Settle() {
    said_ = standard_output_shared_ ? &platform::StandardError() : &platform::StandardOutput();
    // A run reports the failures of its own lines only.
    said_->ClearError();
    said_->Write(kWelcome);
  }

  const BatchSettings& settings_;
  // The settings each line looks at, copied: the loop reads them from its own object.
  const bool line_diagnostics_ = settings_.line_diagnostics;
  const bool stop_when_standard_output_fails_ = settings_.stop_when_standard_output_fails;
  BatchListener* const observer_ = settings_.observer;
  // The command line's run, tested once: each line is said, a failure to say it stops the run, and
  // there is no observer.
  const bool said_and_stopped_alone_ = line_diagnostics_ && stop_when_standard_output_fails_ && observer_ == nullptr;
  bool standard_output_shared_;
  StandardStream* said_ = nullptr;
  std::uint64_t input_size_ = 0;
  bool observer_started_ = false;
  LineNumberText number_;
};

struct Refusal {
  std::string_view diagnostic;  // on the stream of the lines
  std::string_view box_text;
};

// What each stop other than the end of the input says. The ';' line has no diagnostic, and the too-long
// token said its own as it was met.
Refusal RefusalOf(BatchStatus status) {
  switch (status) {
    case BatchStatus::kRefusedLine: return {"", "\r\n错误的格式或转换的输出格式!!!"};
    case BatchStatus::kDoubleTokenTooLong: return {"", "\r\n双精度hex超过16字节!!!"};
    case BatchStatus::kOutputNotCreated: return {"create output file failed\n", "\r\n创建输出文件失败!!!"};
    case BatchStatus::kInputNotOpened: return {"open input file failed\n", "\r\n打开输入文件失败!!!"};
    case BatchStatus::kReadFailed: return {"read input file failed\n", "\r\n读取输入文件失败!!!"};
    case BatchStatus::kWriteFailed: return {"write output file failed\n", "\r\n写入输出文件失败!!!"};
    case BatchStatus::kSameFile:
      return {"input and output are the same file\n", "\r\n输入文件和输出文件是同一个文件!!!"};
    case BatchStatus::kDone:
    case BatchStatus::kStopped: break;
  }
  return {"", ""};
}

}  // namespace

BatchReport RunAndReport(const BatchJob& job, const BatchSettings& settings) {
  BatchReport report;
  Narrator narrator(job, settings);
  report.outcome = RunBatchJob(job, narrator);
  StandardStream& said = narrator.Said();
  report.diagnostics_on_standard_error = &said == &platform::StandardError();

  const BatchStatus status = report.outcome.status;
  const Refusal refusal = RefusalOf(status);
  report.refusal = refusal.box_text;
  if (status == BatchStatus::kDone) {
    said.Write("input a char to exit\n");
    said.HandOver();  // into the stream's own buffer; the stream is not flushed on this path
  } else if (status == BatchStatus::kRefusedLine) {
    said.HandOver();  // the lines stand before the box, which the caller shows
  } else {
    said.Write(refusal.diagnostic);
    said.Flush();
  }
  report.standard_output_error = said.Error();
  return report;
}

int ReportRefusedArguments(const BatchArguments& arguments) {
  StandardStream& said = platform::StandardOutput();
  said.ClearError();
  said.Write(kWelcome);
  said.Write(arguments.refusal);
  said.Flush();
  return said.Error();
}

}  // namespace quorvel
