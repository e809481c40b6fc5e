// The exact fallback of the decimal parse: the double nearest to a mantissa of any length times a
// power of ten, where the fast step cannot decide. Slow and rare. Internal to core/.
#pragma once

#include <cstdint>

#include "core/decimal_scan.h"

namespace quorvel::detail {

// The pattern of the double nearest to the mantissa's digits x 10^exponent, ties to even. Requires a
// non-zero digit and a value that the 128-bit product could not place beyond the doubles' range.
std::uint64_t ExactBits(const DecimalDigits& digits) noexcept;

}  // namespace quorvel::detail
