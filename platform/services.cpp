/*
 * Each free function forwards to the installed Services object, or to one function-local console
 * instance while none is installed. InstallServices swaps the plain pointer, and ScopedServices
 * uses it to restore the previous one.
 */
#include "platform/services.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace quorvel::platform {
namespace {

class Console final : public Services {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override {
    // Standard output is flushed first, so what was printed before the box stands before its text
    // on a shared terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(request.caption.size()), request.caption.data(),
                 static_cast<int>(request.text.size()), request.text.data());
    std::fflush(stderr);
    // The console answers OK at once, as a one-button box would.
    return kIdOk;
  }
  // Nothing can be picked here, so every picker reads as cancelled.
  std::optional<std::string> PickFile(const FilePickerRequest&) override { return std::nullopt; }
  void OpenWithDefaultApplication(std::string_view) override {}
  void Sleep(unsigned milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

// Null means the console services answer.
Services* installed = nullptr;

}  // namespace

Services& ConsoleServices() {
  static Console console;
  return console;
}

Services& CurrentServices() { return installed ? *installed : ConsoleServices(); }

Services* InstallServices(Services* services) {
  Services* previous = installed;
  installed = services;
  return previous;
}

int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned type) {
  return CurrentServices().ShowMessageBox({owner, std::string(text), std::string(caption), type});
}

std::optional<std::string> PickFile(const FilePickerRequest& request) { return CurrentServices().PickFile(request); }

void Sleep(unsigned milliseconds) { CurrentServices().Sleep(milliseconds); }

void OpenWithDefaultApplication(std::string_view path) { CurrentServices().OpenWithDefaultApplication(path); }

// Where /proc/self/exe cannot be read, the error gives an empty string.
std::string GetModuleFileName() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace quorvel::platform
