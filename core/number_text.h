// Number text forms: how Quorvel reads numbers from byte strings and prints them.
//
// Every operation is a pure function over 8-bit byte strings. None throws, none fails: a text that
// holds no number reads as 0, and a parse ignores whatever follows the number. The printed forms are
// the program's own and deliberately not the C library's:
//   - printed decimals come from the 17 significant digits of the value (`DigitStringOf`, in
//     core/digit_string.h), rounded half away from zero, so digits past the 17th print as '0';
//   - a scientific exponent always has three digits: -3.141593E+002;
//   - minus zero prints without a sign;
//   - infinities and NaNs print as 1.#INF00000, -1.#IND00000, 1.#QNAN0000 and their roundings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bytes/byte_classes.h"

namespace quorvel {

using Word = std::uint32_t;   // unsigned 32-bit; read as signed it is its two's complement
using Count = std::int32_t;   // a signed 32-bit count, such as a number of decimals

// Decimals beyond this are printed as this many.
inline constexpr Count kMaxDecimals = 512;
// The longest fixed-point text: sign, 309 integer digits, point, 512 decimals.
inline constexpr std::size_t kMaxFixedText = 823;
// The longest text a fixed-point or scientific conversion can produce; buffers passed to the
// `...To` functions below must hold this many bytes. (A negative count prints as "-2147483648f".)
inline constexpr std::size_t kMaxNumberText = kMaxFixedText;

// True for the six white-space bytes that parses skip before a number: 09-0D and 20.
using bytes::IsWhiteSpace;

// ---------------------------------------------------------------------------------------------------
// Parses

// Reads [white space][+|-]digits[.digits][(e|E|d|D)[+|-]digits] and returns the nearest double
// (round to nearest, ties to even) for a mantissa of any length and an exponent of any size. The
// mantissa needs at least one digit, else the result is +0, even after '-'. An exponent letter
// without a digit after it (and its sign) does not belong to the number. No inf, nan or hex forms.
// Beyond the largest double the result is infinity, at or below half the smallest subnormal it is
// zero, either with the sign. Never allocates.
//   "-314.15926" -> C073A28C5436B8FA, "1d2" -> 100, "  12abc" -> 12, "1+2" -> 1, "-abc" -> +0
double ParseDecimal(std::string_view text) noexcept;
// ParseDecimal of a line as a reader hands it out: its last byte is a line feed, and at least eight
// bytes can be read after it. The same result, with fewer steps.
double ParseDecimalLine(std::string_view line) noexcept;

// The same parse, telling which way the result was reached; for tests that show every path taken.
enum class DecimalPath : std::uint8_t {
  kNoNumber,  // no mantissa digit: +0
  kFast,      // an all-zero mantissa, one IEEE operation on exact operands, or the 128-bit product
              // of the first 19 significant digits decided
  kRange,     // the exponent alone puts the value beyond the doubles or below half the smallest
  kExact,     // the product could not decide (a near tie, or digits past the 19th that matter):
              // the digits went through an exact conversion
};
struct TracedDecimal {
  double value;
  DecimalPath path;
};
TracedDecimal ParseDecimalTraced(std::string_view text) noexcept;
TracedDecimal ParseDecimalLineTraced(std::string_view line) noexcept;

// Read [white space][+|-][0x|0X]digits in base 16 (ParseHex32) or base 10 (ParseDec32). A digit that
// would carry the value past FFFFFFFF sets it to FFFFFFFF for good; a '-' then negates modulo 2^32.
//   ParseHex32("0x1f") -> 1F, ParseHex32("123456789") -> FFFFFFFF, ParseHex32("-123456789") -> 1
//   ParseDec32("-231468492") -> F2341234, ParseDec32("0x12") -> 0
Word ParseHex32(std::string_view text) noexcept;
Word ParseDec32(std::string_view text) noexcept;

// Reads [white space][+|-]digits in base 10, wrapping modulo 2^32, read as signed.
//   "9.5" -> 9, "4294967305" -> 9, "2147483648" -> -2147483648, "" -> 0
Count ParseCount(std::string_view text) noexcept;

// ---------------------------------------------------------------------------------------------------
// Rounding of digit texts

// Rounds the digit text t to n places, half away from zero, deciding on the next character alone.
// Takes max(n, 0) characters (t's, then '0' once t is used up) and, when n >= 0 and the character of
// t after them is at least '5', adds one to the last: '9' carries to the left, any other character
// becomes the next byte value ('#' -> '$', 'I' -> 'J'). A carry past the first place (or n == 0)
// puts a '1' in front. Writes to `out`, which must hold max(n, 0) + 1 bytes.
struct RoundedDigits {
  std::size_t length;   // bytes written
  bool carried;         // a '1' was put in front; the caller's exponent rises by one
};
RoundedDigits RoundDigitString(std::string_view t, Count n, char* out) noexcept;

// ---------------------------------------------------------------------------------------------------
// Printing

// The fixed-point text of `value` with `decimals` decimals (the conversion %1.Nf). A count above 512
// is 512; a negative count prints the count and 'f' and uses no value (-3 gives "-3f").
//   (-314.15926, 9) -> "-314.159260000", (0.125, 2) -> "0.13", (-0.001, 2) -> "-0.00",
//   (0.1, 20) -> "0.10000000000000001000", (+inf, 9) -> "1.#INF00000"
std::string FormatFixed(double value, Count decimals);
// The same into `out`, which must hold kMaxNumberText bytes; returns the end of the text. Bytes of
// `out` past that end may have been used as scratch. Never allocates.
char* FormatFixedTo(char* out, double value, Count decimals) noexcept;

// The scientific text of `value` with six decimals and a three-digit exponent (the conversion %E).
//   -314.15926 -> "-3.141593E+002", 0 -> "0.000000E+000", 4.9e-324 -> "4.940656E-324"
std::string FormatScientific(double value);
// The same with `decimals` decimals (at most 512) into `out`; returns the end of the text.
char* FormatScientificTo(char* out, double value, Count decimals = 6) noexcept;

// Eight hex digits with leading zeros, the forms "%08X" (upper) and "%08x" (lower). Returns out + 8.
char* FormatHex8To(char* out, Word word, bool upper_case) noexcept;
// Sixteen: a double's pattern as "%08X%08X" (or "%08x%08x") of its high and then its low word.
// Returns out + 16.
char* FormatHex16To(char* out, std::uint64_t pattern, bool upper_case) noexcept;
// Both at once: FormatHex16To at `wide_out` and FormatHex8To at `narrow_out`, which does not overlap
// the sixteen bytes at wide_out. Returns narrow_out + 8.
char* FormatHex16And8To(char* wide_out, std::uint64_t pattern, char* narrow_out, Word word, bool upper_case) noexcept;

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

// A printf-style engine with the program's own number forms. A conversion is
// '%' [flags -+ #0] [width] [.precision] type, with type d, u, x, X, s, f or E; "%%" is '%'.
// Each conversion takes the next value; a value of the wrong kind reads as 0 or "", a missing one too.
// A flag byte '-', '+', ' ' or '#' right after the point abandons the conversion: the bytes read so far
// produce nothing, that byte is copied and no value is taken ("%1.-3f" -> "-3f").
// Width pads on the left with blanks, or with '0' after the sign under the flag '0'; flag '-' pads on
// the right instead. Flags '+' and ' ' put a sign on d, f and E. Any other type letter is copied with
// the conversion as written, and takes no value.
//   FormatText("%08X%08X", {0xC073A28Cu, 0x5436B8FAu}) -> "C073A28C5436B8FA"
//   FormatText("%%1.%df", {9u}) -> "%1.9f"
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace quorvel
