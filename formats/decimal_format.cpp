// Names of the decimal formats, the classes of their data, and neighbours.
#include "formats/decimal_format.h"

#include <algorithm>

#include "bytes/byte_classes.h"

namespace quorvel::formats {
namespace {

using bytes::EqualIgnoringCase;

struct NamedDecimalFormat {
  std::string_view name;
  DecimalFormat format;
};
// The first name of each format is the one it prints as.
constexpr NamedDecimalFormat kNamedDecimalFormats[] = {
    {"decimal32", kDecimal32},    {"bid32", kDecimal32},
    {"_Decimal32", kDecimal32},   {"decimal64", kDecimal64},
    {"bid64", kDecimal64},        {"_Decimal64", kDecimal64},
    {"decimal128", kDecimal128},  {"bid128", kDecimal128},
    {"_Decimal128", kDecimal128}, {"decimal32dpd", kDecimal32Dpd},
    {"dpd32", kDecimal32Dpd},     {"decimal64dpd", kDecimal64Dpd},
    {"dpd64", kDecimal64Dpd},     {"decimal128dpd", kDecimal128Dpd},
    {"dpd128", kDecimal128Dpd},
};

// The same datum with the most digits the format allows: p, or fewer at the least exponent.
DecimalValue Widened(const DecimalFormat& format, DecimalValue v) {
  const int room = std::min(format.digits() - CoefficientDigits(v.coefficient), v.exponent - format.quantum_min());
  v.coefficient *= PowerOfTen(room);
  v.exponent -= room;
  return v;
}

DecimalValue Negated(DecimalValue v) {
  v.negative = !v.negative;
  return v;
}

}  // namespace

std::optional<DecimalFormat> DecimalFormatNamed(std::string_view name) {
  for (const auto& named : kNamedDecimalFormats) {
    if (EqualIgnoringCase(name, named.name)) return named.format;
  }
  return std::nullopt;
}

std::string_view DecimalFormatName(const DecimalFormat& format) {
  for (const auto& named : kNamedDecimalFormats) {
    if (named.format == format) return named.name;
  }
  return "decimal";
}

Format SameWidthFormat(const DecimalFormat& format) {
  switch (format.bits) {
    case 32: return kBinary32;
    case 64: return kBinary64;
    default: return kBinary128;
  }
}

std::string CoefficientText(Coefficient c) {
  if (c == 0) return "0";
  std::string digits;
  for (; c != 0; c /= 10) digits += static_cast<char>('0' + static_cast<int>(c % 10));
  std::reverse(digits.begin(), digits.end());
  return digits;
}

Class ClassOf(const DecimalFormat& format, const DecimalValue& value) {
  switch (value.kind) {
    case DecimalKind::kInfinity: return Class::kInfinity;
    case DecimalKind::kQuietNaN: return Class::kQuietNaN;
    case DecimalKind::kSignallingNaN: return Class::kSignallingNaN;
    case DecimalKind::kFinite: break;
  }
  if (value.coefficient == 0) return Class::kZero;
  // The exponent of the first digit against emin.
  return value.exponent + CoefficientDigits(value.coefficient) - 1 < format.emin() ? Class::kSubnormal : Class::kNormal;
}

DecimalValue LargestFinite(const DecimalFormat& format, bool negative) {
  return DecimalValue{negative, DecimalKind::kFinite, PowerOfTen(format.digits()) - 1, format.quantum_max()};
}

std::optional<DecimalValue> NextUp(const DecimalFormat& format, const DecimalValue& value) {
  switch (value.kind) {
    case DecimalKind::kQuietNaN:
    case DecimalKind::kSignallingNaN: return std::nullopt;
    case DecimalKind::kInfinity:
      if (!value.negative) return std::nullopt;
      return LargestFinite(format, true);
    case DecimalKind::kFinite: break;
  }
  if (value.coefficient == 0) return DecimalValue{false, DecimalKind::kFinite, 1, format.quantum_min()};
  DecimalValue v = Widened(format, value);
  const Coefficient top = PowerOfTen(format.digits());
  if (!v.negative) {
    // One unit up; a carry out of p digits moves to the next exponent, past the largest to infinity.
    if (++v.coefficient == top) {
      v.coefficient = top / 10;
      if (++v.exponent > format.quantum_max()) return DecimalValue{false, DecimalKind::kInfinity, 0, 0};
    }
    return v;
  }
  // One unit toward zero; from 10^(p-1) the unit is a tenth as large, at the exponent below.
  if (v.coefficient == top / 10 && v.exponent > format.quantum_min()) {
    v.coefficient = top - 1;
    --v.exponent;
  } else {
    --v.coefficient;
  }
  return v;
}

std::optional<DecimalValue> NextDown(const DecimalFormat& format, const DecimalValue& value) {
  const std::optional<DecimalValue> up = NextUp(format, Negated(value));
  if (!up) return std::nullopt;
  return Negated(*up);
}

}  // namespace quorvel::formats
