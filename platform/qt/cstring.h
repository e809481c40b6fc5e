// The toolkit's text type: 8-bit text in the system's multi-byte code page, here UTF-8 bytes. It is a
// std::string with the few members callers use under the toolkit's names; lengths count bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/qt/toolkit_types.h"

class CString : public std::string {
 public:
  using std::string::string;
  using std::string::operator=;
  CString() = default;
  CString(const std::string& text) : std::string(text) {}
  CString(std::string&& text) : std::string(std::move(text)) {}
  CString(std::string_view text) : std::string(text) {}

  int GetLength() const { return static_cast<int>(size()); }
  BOOL IsEmpty() const { return empty() ? TRUE : FALSE; }
  const char* GetString() const { return c_str(); }

  // Replaces the text with the printf-style formatting of the arguments.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
