// The one fake of the service seam for every test: it records each message box, picker, opened file and
// pause instead of showing or doing it, answers boxes with OK and pickers as told, and can act while a
// box or a picker "is open". Install it for a scope with platform::ScopedServices.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace quorvel::test {

class FakeServices final : public platform::Services {
 public:
  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    boxes.push_back(request);
    calls.push_back("box " + request.caption);
    if (while_box_is_open) while_box_is_open();
    return platform::kIdOk;
  }
  std::optional<std::string> PickFile(const platform::FilePickerRequest& request) override {
    pickers.push_back(request);
    calls.emplace_back(request.open ? "open picker" : "save picker");
    if (while_picker_is_open) while_picker_is_open();
    return pick_answer;
  }
  void OpenWithDefaultApplication(std::string_view path) override {
    opened.emplace_back(path);
    calls.push_back("open " + std::string(path));
  }
  void Sleep(unsigned milliseconds) override {
    sleeps.push_back(milliseconds);
    calls.push_back("sleep " + std::to_string(milliseconds));
  }

  std::vector<platform::MessageBoxRequest> boxes;
  std::vector<platform::FilePickerRequest> pickers;
  std::optional<std::string> pick_answer;  // what every picker answers; nullopt: cancelled
  std::vector<std::string> opened;
  std::vector<unsigned> sleeps;
  // Every call above in order: "box <caption>", "open picker", "save picker", "open <path>", "sleep <ms>".
  std::vector<std::string> calls;
  // Run while a box or a picker is open: a test changes a control there to see whether the command
  // writes its fields back afterwards.
  std::function<void()> while_box_is_open;
  std::function<void()> while_picker_is_open;
};

}  // namespace quorvel::test
