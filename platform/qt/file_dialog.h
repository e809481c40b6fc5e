// The toolkit's open and save pickers, shown through the service seam so that tests answer them.
#pragma once

#include "platform/qt/cstring.h"
#include "platform/qt/toolkit_types.h"

class CWnd;

// Picker flags callers pass; the file-must-exist flag makes an open picker accept existing files only.
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
 public:
  // bOpenFileDialog: TRUE for an open picker, FALSE for a save picker. lpszFilter is the toolkit's
  // form, descriptions and patterns separated by bars and ended by two: "txt Files (*.txt)|*.txt||".
  CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
              DWORD dwFlags = 0, const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

  // IDOK when the user chose a file, IDCANCEL otherwise.
  INT_PTR DoModal();
  // The chosen file's full path; empty before a confirmed DoModal.
  CString GetPathName() const { return pathName_; }

 private:
  BOOL open_;
  CString defaultExtension_;
  CString fileName_;
  DWORD flags_;
  CString filter_;
  CWnd* parent_;
  CString pathName_;
};
