// The operating-system services the program calls that a test must never block on: message boxes,
// file pickers, opening a file with its default application, and the pause. Callers use the free
// functions below; they reach whatever `Services` is installed. Without a window system the console
// services answer (a message box prints its caption and text to standard error). The Qt application
// installs real dialogs, and tests install fakes that record each call and answer as told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

// Message-box types and results, with the values the original toolkit gave them. Every box of the
// program has one OK button; the toolkit's own boxes add the warning icon.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbTypeMask = 0xF;  // the bits of the button set
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconMask = 0xF0;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// An opaque owner window: the dialog's widget in the toolkit stand-in (toolkit/), null for "no owner".
using WindowHandle = void*;

struct MessageBoxRequest {
  WindowHandle owner = nullptr;  // null: no owner window, modal to the whole application
  std::string text;
  std::string caption;
  unsigned type = kMbOk;
};

struct FilePickerRequest {
  WindowHandle owner = nullptr;
  bool open = true;               // open picker (true) or save picker (false)
  std::string default_extension;  // without the dot, "txt"
  std::string initial_file_name;  // folder and pattern, "/opt/quorvel/bin/*.txt"
  std::string filter;             // the toolkit's form: "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||"
  unsigned flags = 0;
  // Save picker: the file the output is made from. Chosen as the output, it comes back without the
  // question whether to replace it, since the caller refuses it with its own message first.
  std::string input_file;
};

class Services {
 public:
  virtual ~Services() = default;
  // Shows a modal box and returns the button that closed it: kIdOk.
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Shows a file picker; the chosen full path, or nullopt when the user cancelled.
  virtual std::optional<std::string> PickFile(const FilePickerRequest& request) = 0;
  // Opens the file with the default application of its type; the outcome is not reported.
  virtual void OpenWithDefaultApplication(std::string_view path) = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
};

// The console services: message boxes to standard error, no pickers (always cancelled), nothing
// opened, real sleeps.
Services& ConsoleServices();

// The services in force; ConsoleServices() until something else is installed.
Services& CurrentServices();
// Installs `services` (not owned) and returns the previous ones; nullptr restores the console ones.
Services* InstallServices(Services* services);

// Installs services for one scope and puts the previous ones back at its end.
class ScopedServices {
 public:
  explicit ScopedServices(Services& services) : previous_(InstallServices(&services)) {}
  ~ScopedServices() { InstallServices(previous_); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services* previous_;
};

// The calls as the program makes them.
int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned type);
std::optional<std::string> PickFile(const FilePickerRequest& request);
void Sleep(unsigned milliseconds);
void OpenWithDefaultApplication(std::string_view path);
// The full path of the running program's own file ("" when the system does not say).
std::string GetModuleFileName();

}  // namespace quorvel::platform
