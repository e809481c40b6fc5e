/*
 * Keeps the constructor's arguments, with null strings read as empty, and at DoModal passes them
 * to the current services' PickFile. Only a chosen path replaces pathName_, so GetPathName keeps
 * its old value after a cancel.
 */
#include "platform/qt/file_dialog.h"

#include "platform/qt/wnd.h"
#include "platform/services.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : open_(bOpenFileDialog),
      defaultExtension_(lpszDefExt != nullptr ? lpszDefExt : ""),
      fileName_(lpszFileName != nullptr ? lpszFileName : ""),
      flags_(dwFlags),
      filter_(lpszFilter != nullptr ? lpszFilter : ""),
      parent_(pParentWnd) {}

INT_PTR CFileDialog::DoModal() {
  quorvel::platform::FilePickerRequest request;
  // The owner is the parent's widget, or none when there is no parent.
  request.owner = parent_ != nullptr ? parent_->GetSafeHwnd() : nullptr;
  request.open = open_ != FALSE;
  request.default_extension = defaultExtension_;
  request.initial_file_name = fileName_;
  request.filter = filter_;
  request.flags = flags_;
  std::optional<std::string> chosen = quorvel::platform::CurrentServices().PickFile(request);
  if (!chosen) return IDCANCEL;
  pathName_ = std::move(*chosen);
  return IDOK;
}
