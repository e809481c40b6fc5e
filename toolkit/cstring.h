// The toolkit's text type: 8-bit text in the system's multi-byte code page, here UTF-8 bytes. The
// callers use it as a std::string; lengths count bytes.
#pragma once

#include <string>
#include <string_view>

class CString : public std::string {
 public:
  using std::string::string;
  using std::string::operator=;
  CString() = default;
  CString(const std::string& text) : std::string(text) {}
  CString(std::string&& text) : std::string(std::move(text)) {}
  CString(std::string_view text) : std::string(text) {}
};
