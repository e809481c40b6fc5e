// A progress bar for a batch run watched by a person: one line on standard error, redrawn in place at
// most ten times a second and cleared at the end.
//   [##########..........]  50%  1000000 lines  4.1M lines/s  0:01 left
#pragma once

#include <chrono>
#include <cstdint>

#include "batch/batch_job.h"

namespace quorvel::cli {

class ProgressBar final : public BatchListener {
 public:
  explicit ProgressBar(int columns) : columns_(columns) {}

  void OnStart(std::uint64_t input_size) override;
  bool OnLine(std::uint64_t number, std::uint64_t input_position) override;
  void OnEnd() override;

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(Clock::time_point now);

  int columns_;
  std::uint64_t size_ = 0;  // 0: not known (a pipe), no share or time left
  std::uint64_t lines_ = 0;
  std::uint64_t position_ = 0;
  Clock::time_point start_{};
  Clock::time_point drawn_{};
  bool shown_ = false;
};

// The width of the terminal on standard error, or 80 when it does not say.
int TerminalColumns();

}  // namespace quorvel::cli
