/*
 * Wraps a file picker request: the constructor stores the options, turning null strings into empty
 * ones, and DoModal hands them to the platform service, keeping the chosen path.
 */
#include "toolkit/file_dialog.h"

#include "platform/services.h"
#include "toolkit/wnd.h"

CFileDialog::CFileDialog(BOOL open, const char* default_extension, const char* file_name, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(open),
      default_extension_(default_extension != nullptr ? default_extension : ""),
      file_name_(file_name != nullptr ? file_name : ""),
      flags_(flags),
      filter_(filter != nullptr ? filter : ""),
      parent_(parent) {}

INT_PTR CFileDialog::DoModal() {
  quorvel::platform::FilePickerRequest request;
  // Without a parent the request carries no owner window.
  request.owner = parent_ != nullptr ? parent_->GetSafeHwnd() : nullptr;
  request.open = open_ != FALSE;
  request.default_extension = default_extension_;
  request.initial_file_name = file_name_;
  request.filter = filter_;
  request.flags = flags_;
  request.input_file = input_file_;
  std::optional<std::string> chosen = quorvel::platform::PickFile(request);
  // A picker closed without a file leaves the previous path untouched.
  if (!chosen) return IDCANCEL;
  path_name_ = std::move(*chosen);
  return IDOK;
}
