#include "core/bit_patterns.h"

#include "bytes/word_scans.h"
#include "core/word_parses.h"

namespace quorvel {

// The fraction bits that binary64 has beyond binary32.
constexpr int kExtraFractionBits = Binary64::fraction_bits - Binary32::fraction_bits;

float NarrowToSingle(double value) noexcept {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (Binary64::IsNaN(bits)) {
    // Keep the sign and the top of the payload; set the quiet bit so the result stays a NaN.
    const auto sign = static_cast<SingleBits>(bits >> 32) & Binary32::sign_mask;
    const auto payload = static_cast<SingleBits>((bits & Binary64::fraction_mask) >> kExtraFractionBits);
    return BitsToSingle(sign | Binary32::exponent_mask | Binary32::quiet_bit | payload);
  }
  // One correctly rounded conversion (nearest, ties to even) is what the hardware does.
  return static_cast<float>(value);
}

double WidenToDouble(float value) noexcept {
  const SingleBits bits = SingleToBits(value);
  if (Binary32::IsNaN(bits)) {
    const std::uint64_t sign = std::uint64_t{bits & Binary32::sign_mask} << 32;
    const std::uint64_t payload = std::uint64_t{bits & Binary32::fraction_mask} << kExtraFractionBits;
    return std::bit_cast<double>(sign | Binary64::exponent_mask | Binary64::quiet_bit | payload);
  }
  return static_cast<double>(value);  // exact
}

std::optional<DoubleBits> SplitWideHex(std::string_view text, std::size_t length) noexcept {
  if (length > kMaxWideHexLength) return std::nullopt;
  if (length <= kWordHexDigits) return DoubleBits{0, ParseHex32(text)};
  // Cut by position first, so that neither piece's parse runs on into the other.
  // Sixteen hex digits, the usual pattern: each word's eight are what its parse would read.
  if (length == 2 * kWordHexDigits && text.size() >= length) {
    if (const std::optional<std::uint64_t> pattern = bytes::SixteenHexDigits(text.data())) {
      return DoubleBits::FromPattern(*pattern);
    }
  }
  const std::size_t high_length = length - kWordHexDigits;
  return DoubleBits{ParseHex32(text.substr(0, high_length)), ParseHex32(text.substr(high_length, kWordHexDigits))};
}

}  // namespace quorvel
