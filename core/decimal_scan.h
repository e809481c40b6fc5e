// The decimal scan: one pass over [white space][+|-]digits[.digits][(e|E|d|D)[+|-]digits] that finds
// where the mantissa's digits stand, reads the first of them into one integer and reads the exponent.
// One body serves a text of known length and a line as a reader hands it out; they differ only in how
// the end is found. Internal to core/; ParseDecimal (parse_decimal.cpp) decides what the digits are worth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::detail {

// Up to 19 digits always fit in 64 bits.
inline constexpr int kMaxExactDigits = 19;

// Where the mantissa's digits stand in the text, and the exponent that follows them. Without a point
// the fraction is empty and begins where the integer digits end.
struct DecimalDigits {
  const char* integer_begin = nullptr;
  const char* integer_end = nullptr;
  const char* fraction_begin = nullptr;
  const char* fraction_end = nullptr;
  std::int64_t exponent = 0;

  // The first non-zero digit, or fraction_end when every digit is zero.
  const char* FirstSignificant() const noexcept {
    const char* d = integer_begin;
    while (d != integer_end && *d == '0') ++d;
    if (d != integer_end) return d;
    for (d = fraction_begin; d != fraction_end && *d == '0';) ++d;
    return d;
  }
  // The digit after d, stepping over the point.
  const char* Next(const char* d) const noexcept {
    ++d;
    return d == integer_end ? fraction_begin : d;
  }
  // The number of digits from d (a digit of the mantissa, or fraction_end) to the mantissa's end.
  std::int64_t CountFrom(const char* d) const noexcept {
    if (d < integer_end) return (integer_end - d) + (fraction_end - fraction_begin);
    return fraction_end - d;
  }
  bool AnyNonZeroFrom(const char* d) const noexcept {
    const auto non_zero = [](const char* from, const char* to) {
      for (; from < to; ++from)
        if (*from != '0') return true;
      return false;
    };
    if (d < integer_end) return non_zero(d, integer_end) || non_zero(fraction_begin, fraction_end);
    return non_zero(d, fraction_end);
  }
  // E with 10^(E-1) <= value < 10^E, for the first significant digit `first`.
  std::int64_t DecimalExponent(const char* first) const noexcept {
    if (first < integer_end) return exponent + (integer_end - first);
    return exponent - (first - fraction_begin);
  }
};

struct ScannedDecimal {
  DecimalDigits digits;
  // The mantissa's digits as one integer, w = 10 w + digit, wrapping past 2^64: exact while there are
  // at most 19 of them (leading zeros included).
  std::uint64_t w = 0;
  std::int64_t digit_count = 0;  // 0: no number (and no exponent read)
  bool negative = false;
};

// How a scan finds the end of its text; `end` is the text's.
//   TextEnd: a text of known length, its every byte checked against the end.
//   LineEnd: a line as a reader hands it out, whose last byte is a line feed with at least
//            kLinePadding readable bytes after it. Every run of digits ends at the line feed at the
//            latest, so no run is checked against the end (only white space, which a line feed is).
inline constexpr std::size_t kLinePadding = 8;
struct TextEnd {
  static constexpr bool At(const char* p, const char* end) noexcept { return p == end; }
  static constexpr bool EightFrom(const char* p, const char* end) noexcept { return end - p >= 8; }
};
struct LineEnd {
  static constexpr bool At(const char*, const char*) noexcept { return false; }
  static constexpr bool EightFrom(const char*, const char*) noexcept { return true; }
};

// Exponents saturate at bytes::kExponentLimit (bytes/powers_of_ten.h). Without a number the digit
// count is 0 and nothing else is read.
template <typename End>
ScannedDecimal ScanDecimal(std::string_view text) noexcept;
extern template ScannedDecimal ScanDecimal<TextEnd>(std::string_view text) noexcept;
extern template ScannedDecimal ScanDecimal<LineEnd>(std::string_view text) noexcept;

}  // namespace quorvel::detail
