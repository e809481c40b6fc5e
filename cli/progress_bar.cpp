#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/cli_io.h"

namespace quorvel::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Lines between two looks at the clock: cheap next to converting them, and far under 100 ms.
constexpr std::uint64_t kLinesPerLook = 4096;

// 1234567 -> "1.2M", 5300 -> "5.3k", 999 -> "999".
std::string Short(double value) {
  char text[32];
  if (value >= 1e9) {
    std::snprintf(text, sizeof text, "%.1fG", value / 1e9);
  } else if (value >= 1e6) {
    std::snprintf(text, sizeof text, "%.1fM", value / 1e6);
  } else if (value >= 1e4) {
    std::snprintf(text, sizeof text, "%.1fk", value / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

void ProgressBar::OnStart(std::uint64_t input_size) {
  size_ = input_size;
  start_ = Clock::now();
  Draw(start_);
}

bool ProgressBar::OnLine(std::uint64_t number, std::uint64_t input_position) {
  lines_ = number;
  position_ = input_position;
  if (number % kLinesPerLook == 0) {
    const Clock::time_point now = Clock::now();
    if (now - drawn_ >= kRedrawEvery) Draw(now);
  }
  return true;
}

void ProgressBar::OnEnd() {
  // Back to the start of the line and clear it: what the run says next stands where the bar was.
  if (shown_) Err("\r\033[K");
  shown_ = false;
}

void ProgressBar::Draw(Clock::time_point now) {
  drawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(lines_) / seconds : 0.0;
  std::string figures = "  " + Short(static_cast<double>(lines_)) + " lines";
  if (seconds > 0.05) figures += "  " + Short(rate) + " lines/s";

  std::string line = "\r";
  if (size_ > 0) {
    const double share = std::min(1.0, static_cast<double>(position_) / static_cast<double>(size_));
    char percent[16];
    std::snprintf(percent, sizeof percent, " %3d%%", static_cast<int>(share * 100));
    if (position_ > 0 && seconds > 0.05) {
      const double left =
          seconds * (static_cast<double>(size_ - std::min(position_, size_)) / static_cast<double>(position_));
      figures += "  " + Duration(left) + " left";
    }
    // The bar takes what the terminal has left after room for the longest figures, so that it keeps
    // its length from frame to frame.
    constexpr int kFiguresRoom = 48;
    const int width = std::clamp(columns_ - 1 - 2 - 5 - kFiguresRoom, 10, 40);
    const int filled = static_cast<int>(share * width);
    line += "[" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(width - filled), '.') + "]" + percent;
  }
  line += figures;
  line += "\033[K";  // whatever a longer earlier frame left to the right
  Err(line);
  shown_ = true;
}

}  // namespace quorvel::cli
