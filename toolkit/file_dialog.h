// The toolkit's open and save pickers, shown through the service seam so that tests answer them.
#pragma once

#include "toolkit/cstring.h"
#include "toolkit/toolkit_types.h"

class CWnd;

// Picker flags callers pass; the file-must-exist flag makes an open picker accept existing files only.
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
 public:
  // open: TRUE for an open picker, FALSE for a save picker. filter is the toolkit's form, descriptions
  // and patterns separated by bars and ended by two: "txt Files (*.txt)|*.txt||".
  CFileDialog(BOOL open, const char* default_extension = nullptr, const char* file_name = nullptr, DWORD flags = 0,
              const char* filter = nullptr, CWnd* parent = nullptr);

  // Save picker: the file the output will be made from. Chosen, it is returned without the question
  // whether to replace it; the caller refuses it with a message of its own.
  void SetInputFile(const CString& path) { input_file_ = path; }

  // IDOK when the user chose a file, IDCANCEL otherwise.
  INT_PTR DoModal();
  // The chosen file's full path; empty before a confirmed DoModal.
  CString GetPathName() const { return path_name_; }

 private:
  BOOL open_;
  CString default_extension_;
  CString file_name_;
  DWORD flags_;
  CString filter_;
  CWnd* parent_;
  CString input_file_;
  CString path_name_;
};
