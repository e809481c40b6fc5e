#include "batch/batch_conversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/services.h"

namespace quorvel {
namespace {

constexpr std::string_view kErrorCaption = "错误";

// Diagnostics collect here and reach standard output in blocks: a line per input line adds up.
class Diagnostics {
 public:
  void Say(std::string_view text) {
    if (sizeof buffer_ - used_ < text.size()) HandOver();
    if (text.size() > sizeof buffer_) {
      Write(text);
      return;
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }

  // The same for a line per input line: a text of at most kShortText bytes is copied as a block of
  // that size, readable from `text.data()` on, so no length-dependent copy.
  static constexpr std::size_t kShortText = 32;
  void SayShort(std::string_view text) {
    if (text.size() > kShortText) return Say(text);
    if (sizeof buffer_ - used_ < kShortText) HandOver();
    std::memcpy(buffer_ + used_, text.data(), kShortText);
    used_ += text.size();
  }

  // Hands what was said to standard output, so that it stands before anything shown or printed next.
  // Out of the way of the line-by-line path, which comes here once in some thousand lines.
  [[gnu::noinline]] void HandOver() {
    Write(std::string_view(buffer_, used_));
    used_ = 0;
  }

  void Flush() {
    HandOver();
    errno = 0;
    if (std::fflush(stdout) != 0 && error_ == 0) error_ = errno ? errno : EIO;
  }

  int error() const { return error_; }

 private:
  void Write(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && error_ == 0) error_ = errno ? errno : EIO;
  }

  char buffer_[std::size_t{1} << 15];
  std::size_t used_ = 0;
  int error_ = 0;
};

// "read one line :N...\n", with N kept as decimal text and counted up in place: no conversion per line.
class LineNumberText {
 public:
  LineNumberText() {
    std::memcpy(text_ + kDigitsEnd, kSuffix.data(), kSuffix.size());
    first_ = kDigitsEnd;
    Grow('0');
  }

  void Increment() {
    if (text_[kDigitsEnd - 1] != '9') {  // nine times in ten
      ++text_[kDigitsEnd - 1];
      return;
    }
    std::size_t i = kDigitsEnd;
    while (i-- > first_) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    Grow('1');
  }

  // The line. At least Diagnostics::kShortText bytes of storage follow its start, for a block copy.
  std::string_view line() const {
    const std::size_t begin = first_ - kPrefix.size();
    return {text_ + begin, kDigitsEnd + kSuffix.size() - begin};
  }

 private:
  static constexpr std::string_view kPrefix = "read one line :";
  static constexpr std::string_view kSuffix = "...\n";
  static constexpr std::size_t kDigitsEnd = 15 + 20;  // room for the prefix and 20 digits

  // A carry past the first digit: one more digit in front, and the prefix moves left to meet it.
  void Grow(char digit) {
    text_[--first_] = digit;
    std::memcpy(text_ + first_ - kPrefix.size(), kPrefix.data(), kPrefix.size());
  }

  char text_[kDigitsEnd + kSuffix.size() + Diagnostics::kShortText] = {};
  std::size_t first_;
};

// Says what the run reports as it goes, and passes it on to the caller's observer.
class Narrator final : public BatchListener {
 public:
  Narrator(Diagnostics& said, const BatchSettings& settings) : said_(said), settings_(settings) {}

  void OnStart(std::uint64_t input_size) override {
    if (settings_.observer == nullptr) return;
    // What was said so far stands above whatever the observer draws.
    said_.Flush();
    settings_.observer->OnStart(input_size);
  }

  void OnEnd() override {
    if (settings_.observer) settings_.observer->OnEnd();
  }

  [[gnu::always_inline]] bool OnLine(std::uint64_t number, std::uint64_t input_position) override {
    if (settings_.line_diagnostics) {
      // A line number starts at 1 and rises by one with every call.
      number_.Increment();
      said_.SayShort(number_.line());
      if (said_.error() != 0 && settings_.stop_when_standard_output_fails) return false;
    }
    return settings_.observer == nullptr || settings_.observer->OnLine(number, input_position);
  }

  void OnDoubleTokenTooLong(std::string_view line) override {
    said_.Say("Error double float Hex In:");
    said_.Say(line);
    said_.Say("\n");
    if (settings_.observer) settings_.observer->OnDoubleTokenTooLong(line);
  }

 private:
  Diagnostics& said_;
  const BatchSettings& settings_;
  LineNumberText number_;
};

struct Refusal {
  std::string_view diagnostic;  // on standard output
  std::string_view box_text;    // in the message box captioned "错误"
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
    case BatchStatus::kSameFile: return {"input and output are the same file\n", "\r\n输入文件和输出文件是同一个文件!!!"};
    case BatchStatus::kDone:
    case BatchStatus::kStopped: break;
  }
  return {"", ""};
}

}  // namespace

int RunBatchConversion(int argc, const char* const* argv, const BatchSettings& settings, BatchReport& report) {
  report = BatchReport{};
  // On the stack, like the run's own storage: one call, one conversion, nothing shared with the next.
  Diagnostics said;
  const auto finish = [&](int result) {
    report.standard_output_error = said.error();
    return result;
  };

  said.Say("Welcome to use this tool,support by Tavrenko!\n");
  if (argc < 6) {
    said.Say("err input\n");
    said.Flush();
    report.arguments_refused = true;
    return finish(1);
  }
  // The slots are read once, before any file is opened; "1" is compared as a whole text.
  const bool hex_to_float = std::strcmp(argv[1], "1") == 0;
  const bool double_precision = std::strcmp(argv[5], "1") == 0;
  const BatchJob job{
      .direction = !hex_to_float      ? BatchDirection::kFloatToHex
                   : double_precision ? BatchDirection::kDoubleHexToFloat
                                      : BatchDirection::kSingleHexToFloat,
      .input_path = argv[2],
      .output_path = argv[3],
      .decimals = ParseCount(argv[4]),
  };

  Narrator narrator(said, settings);
  report.outcome = RunBatchJob(job, narrator);
  const BatchStatus status = report.outcome.status;
  if (status == BatchStatus::kDone) {
    said.Say("input a char to exit\n");
    said.HandOver();  // into the stream's own buffer; the stream is not flushed on this path
    return finish(0);
  }
  if (status == BatchStatus::kStopped) {
    said.Flush();
    return finish(1);
  }
  const Refusal refusal = RefusalOf(status);
  said.Say(refusal.diagnostic);
  // The lines stand on standard output before the box is shown.
  if (status == BatchStatus::kRefusedLine) {
    said.HandOver();
  } else {
    said.Flush();
  }
  platform::MessageBox(nullptr, refusal.box_text, kErrorCaption, platform::kMbOk);
  return finish(status == BatchStatus::kRefusedLine ? 0 : 1);
}

int RunBatchConversion(int argc, const char* const* argv) {
  BatchReport ignored;
  return RunBatchConversion(argc, argv, BatchSettings{}, ignored);
}

}  // namespace quorvel
