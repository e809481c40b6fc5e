// FormatText: a printf-style engine with the program's own number forms (core/fixed_scientific.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/number_types.h"

namespace quorvel {

// One value for a conversion of FormatText: a word for d, u, x and X; a text for s; a double for f
// and E. The constructors are explicit about the type so that 0 cannot be taken for a double.
class FormatArg {
 public:
  enum class Kind { kWord, kText, kDouble };
  FormatArg(Word word) noexcept : kind_(Kind::kWord), word_(word) {}
  FormatArg(double value) noexcept : kind_(Kind::kDouble), double_(value) {}
  FormatArg(std::string_view text) noexcept : kind_(Kind::kText), text_(text) {}
  FormatArg(const char* text) noexcept : FormatArg(std::string_view(text)) {}
  FormatArg(const std::string& text) noexcept : FormatArg(std::string_view(text)) {}

  Kind kind() const noexcept { return kind_; }
  Word word() const noexcept { return kind_ == Kind::kWord ? word_ : 0; }
  double value() const noexcept { return kind_ == Kind::kDouble ? double_ : 0.0; }
  std::string_view text() const noexcept { return kind_ == Kind::kText ? text_ : std::string_view(); }

 private:
  Kind kind_;
  union {
    Word word_;
    double double_;
    std::string_view text_;
  };
};

// A conversion is '%' [flags -+ #0] [width] [.precision] type, with type d, u, x, X, s, f or E; "%%" is
// '%'. Each conversion takes the next value; a value of the wrong kind reads as 0 or "", a missing one
// too. A flag byte '-', '+', ' ' or '#' right after the point abandons the conversion: the bytes read so
// far produce nothing, that byte is copied and no value is taken ("%1.-3f" -> "-3f").
// Width pads on the left with blanks, or with '0' after the sign under the flag '0'; flag '-' pads on
// the right instead. Flags '+' and ' ' put a sign on d, f and E. Any other type letter is copied with
// the conversion as written, and takes no value.
//   FormatText("%08X%08X", {0xC073A28Cu, 0x5436B8FAu}) -> "C073A28C5436B8FA"
//   FormatText("%%1.%df", {9u}) -> "%1.9f"
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace quorvel
