// Decimal digits written eight and sixteen at a time, and a word's digits. Every function here is pure
// and writes only the bytes it says.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace quorvel::bytes {

static_assert(std::endian::native == std::endian::little);

// The eight digits of v < 10^8 as eight bytes, the first digit in the lowest byte (so in memory
// order), all at once: v splits into two 4-digit halves in 32-bit lanes, each half into two 2-digit
// quarters in 16-bit lanes, each quarter into its two digits in bytes. Every lane's products stay
// inside the lane: 9999 x 5243 < 2^32 and 99 x 103 < 2^16.
//   12345678 -> 0x3837363534333231 ("12345678"), 0 -> 0x3030303030303030 ("00000000")
constexpr std::uint64_t EightDigitBytes(std::uint32_t v) noexcept {
  const std::uint64_t halves = (v / 10000) | std::uint64_t{v % 10000} << 32;
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007F;  // lane / 100 for lanes < 10^4
  const std::uint64_t quarters = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000F;  // lane / 10 for lanes < 100
  const std::uint64_t digits = tens | (quarters - tens * 10) << 8;
  return digits + 0x3030303030303030;
}
static_assert(EightDigitBytes(12345678) == 0x3837363534333231);  // "12345678"
static_assert(EightDigitBytes(99999999) == 0x3939393939393939 && EightDigitBytes(0) == 0x3030303030303030);

// The eight digits of v < 10^8, leading zeros included, into 8 bytes at out.   1234 -> "00001234"
inline void WriteEightDigits(char* out, std::uint32_t v) noexcept {
  const std::uint64_t digits = EightDigitBytes(v);
  std::memcpy(out, &digits, sizeof digits);
}

// The sixteen digits of high x 10^8 + low, for high, low < 10^8, into 16 bytes at out.
//
// SSE2 takes both values at once. Each splits into 4-digit halves by v / 10^4 = (v M) >> 45 with
// M = ceil(2^45 / 10^4) = 0xD1B71759: M 10^4 - 2^45 = 1168, so the quotient is exact for every v below
// 2^45 / 1168 > 3 x 10^10. Each half x < 10^4 goes into four 16-bit lanes as 4x, and two high-half
// multiplications, by c = (8389, 5243, 13108, 32768) and then by s = (2^7, 2^11, 2^13, 2^15), give
// x / 1000, x / 100, x / 10 and x, floored, in the four lanes (checked for every x < 10^4 by the tests).
// Less ten times each lane's left neighbour, they are the digits. Elsewhere it is two words of eight.
//   (12345678, 90123456) -> "1234567890123456"
inline void StoreSixteenDigits(char* out, std::uint32_t high, std::uint32_t low) noexcept {
#if defined(__SSE2__)
  const __m128i values = _mm_set_epi64x(low, high);
  const __m128i upper = _mm_srli_epi64(_mm_mul_epu32(values, _mm_set1_epi64x(0xD1B71759)), 45);
  const __m128i lower = _mm_sub_epi32(values, _mm_mul_epu32(upper, _mm_set1_epi64x(10000)));
  // 16-bit lanes, four times 4x for each half: upper and lower of `high`, then of `low`.
  const __m128i halves = _mm_slli_epi64(_mm_or_si128(upper, _mm_slli_epi64(lower, 16)), 2);
  const __m128i high_lanes = _mm_unpacklo_epi32(_mm_unpacklo_epi16(halves, halves), _mm_unpacklo_epi16(halves, halves));
  const __m128i low_lanes = _mm_unpacklo_epi32(_mm_unpackhi_epi16(halves, halves), _mm_unpackhi_epi16(halves, halves));
  const __m128i c = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
  const __m128i s = _mm_set_epi16(-32768, 1 << 13, 1 << 11, 1 << 7, -32768, 1 << 13, 1 << 11, 1 << 7);
  const __m128i ten = _mm_set1_epi16(10);
  const __m128i high_quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(high_lanes, c), s);
  const __m128i low_quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(low_lanes, c), s);
  const __m128i high_digits = _mm_sub_epi16(high_quotients, _mm_slli_epi64(_mm_mullo_epi16(high_quotients, ten), 16));
  const __m128i low_digits = _mm_sub_epi16(low_quotients, _mm_slli_epi64(_mm_mullo_epi16(low_quotients, ten), 16));
  const __m128i text = _mm_add_epi8(_mm_packus_epi16(high_digits, low_digits), _mm_set1_epi8('0'));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
#else
  WriteEightDigits(out, high);
  WriteEightDigits(out + 8, low);
#endif
}

// The decimal digits of a word, no leading zeros, into at most 10 bytes at out; returns their end.
//   0 -> "0", 4294967295 -> "4294967295"
inline char* WriteUnsigned(char* out, std::uint32_t value) noexcept { return std::to_chars(out, out + 10, value).ptr; }

}  // namespace quorvel::bytes
