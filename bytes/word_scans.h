// Byte scans eight at a time and more: classifying and reading runs of digits held in one 64-bit
// word, reading eight and sixteen hex digits at once, and finding a byte among thirty-two. Every
// function here is pure.
//
// A word holds eight bytes of text, the first byte in its lowest byte, as they stand in memory on
// this little-endian target.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quorvel::bytes {

static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;  // a 1 in every byte
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;  // every byte's top bit

// The eight bytes from p on as one word.
inline std::uint64_t LoadEight(const char* p) noexcept {
  std::uint64_t chunk;
  std::memcpy(&chunk, p, sizeof chunk);
  return chunk;
}

// A flag (0x80) in each byte of x that lies in [low, high], for low, high < 0x80. Each byte's sums
// stay below 0x100, so no carry crosses into the next byte.
constexpr std::uint64_t BytesWithin(std::uint64_t x, unsigned low, unsigned high) noexcept {
  const std::uint64_t seven_bits = x & ~kHighBits;
  const std::uint64_t at_least_low = seven_bits + kEachByte * (0x80 - low);
  const std::uint64_t above_high = seven_bits + kEachByte * (0x7F - high);
  return at_least_low & ~above_high & ~x & kHighBits;
}

// A flag (0x80) in each byte of x that is zero, exact for the lowest such byte (a borrow can flag a
// 0x01 above a zero byte, never one below it).
constexpr std::uint64_t ZeroBytes(std::uint64_t x) noexcept { return (x - kEachByte) & ~x & kHighBits; }

// Where the first byte equal to `byte` stands among the 32 from p on, or 32 when none is. SSE2
// compares them sixteen at a time, both halves before either is looked at; elsewhere it is four words
// of eight.
inline unsigned FirstOfThirtyTwo(const char* p, char byte) noexcept {
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(byte);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, pattern))) |
                     static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, pattern))) << 16;
  return static_cast<unsigned>(std::countr_zero(found));
#else
  const std::uint64_t pattern = kEachByte * static_cast<unsigned char>(byte);
  for (unsigned at = 0; at < 32; at += 8) {
    if (const std::uint64_t first = ZeroBytes(LoadEight(p + at) ^ pattern)) {
      return at + static_cast<unsigned>(std::countr_zero(first)) / 8;
    }
  }
  return 32;
#endif
}

// The value of eight hex digit bytes, the first the most significant, or nothing when any byte is not
// a hex digit.
constexpr std::optional<std::uint32_t> EightHexDigits(std::uint64_t chunk) noexcept {
  const std::uint64_t digits = BytesWithin(chunk, '0', '9');
  const std::uint64_t letters = BytesWithin(chunk | 0x2020202020202020, 'a', 'f');  // either case
  if ((digits | letters) != kHighBits) return std::nullopt;
  // Nibble values, the first digit's in the highest byte after the swap, then packed pairwise.
  std::uint64_t x = __builtin_bswap64((chunk & 0x0F0F0F0F0F0F0F0F) + (letters >> 7) * 9);
  x = (x | x >> 4) & 0x00FF00FF00FF00FF;
  x = (x | x >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<std::uint32_t>(x | x >> 16);
}
static_assert(EightHexDigits(0x3336343144393343) == 0xC39D1463);                             // "C39D1463"
static_assert(EightHexDigits(0x6665646362613938) == 0x89ABCDEF);                             // "89abcdef"
static_assert(!EightHexDigits(0x4736343144393343) && !EightHexDigits(0x4036343144393343) &&  // "C39D146G", "...@"
              !EightHexDigits(0x0A36343144393343) && !EightHexDigits(0x1336343144393343) &&  // "...\n", "...\x13"
              !EightHexDigits(0xB336343144393343));                                          // "...\xB3"

// The value of sixteen hex digit bytes from p on, the first the most significant, or nothing when any
// byte is not a hex digit. SSE2 classifies and packs all sixteen at once; elsewhere it is two words of
// eight.   "C073A28C5436B8FA" -> C073A28C5436B8FA
inline std::optional<std::uint64_t> SixteenHexDigits(const char* p) noexcept {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed comparisons: bytes from 0x80 up count as negative, below '0' and below 'a'.
  const __m128i digits =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  const __m128i letters =
      _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
  if (_mm_movemask_epi8(_mm_or_si128(digits, letters)) != 0xFFFF) return std::nullopt;
  // Nibble values ('a' & 0x0F is 1, plus 9), then each pair of bytes (first digit in the lower byte)
  // into one byte of the first digit's nibble above the second's, then the eight bytes together.
  const __m128i nibbles =
      _mm_add_epi8(_mm_and_si128(bytes, _mm_set1_epi8(0x0F)), _mm_and_si128(letters, _mm_set1_epi8(9)));
  const __m128i pairs =
      _mm_and_si128(_mm_or_si128(_mm_slli_epi16(nibbles, 4), _mm_srli_epi16(nibbles, 8)), _mm_set1_epi16(0x00FF));
  const auto packed = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
  return __builtin_bswap64(packed);  // the first pair in the highest byte
#else
  const std::optional<std::uint32_t> high = EightHexDigits(LoadEight(p)), low = EightHexDigits(LoadEight(p + 8));
  if (!high || !low) return std::nullopt;
  return std::uint64_t{*high} << 32 | *low;
#endif
}

// Whether all eight bytes are '0'..'9': no byte's top bit is set after adding 0x46 (which takes bytes
// above '9' to 0x80 and up) or after subtracting '0' (which wraps bytes below it). Carries and borrows
// between bytes cannot hide a byte that is not a digit: the lowest such byte gets none from below,
// and sets its top bit in one of the two (bytes from 0xBA up, which carry out of the sum, in the
// difference).
constexpr bool AllDigits(std::uint64_t chunk) noexcept {
  return (((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & kHighBits) == 0;
}

// The value of eight digit bytes, first digit first: pairs of digits first (byte i becomes
// 10 d(i) + d(i+1), kept in the even bytes), then two multiplications that each place two pairs.
constexpr std::uint64_t EightDigitsValue(std::uint64_t chunk) noexcept {
  chunk -= 0x3030303030303030;
  chunk = chunk * 10 + (chunk >> 8);
  constexpr std::uint64_t kPairsMask = 0x000000FF000000FF;
  return ((chunk & kPairsMask) * (100 + (std::uint64_t{1000000} << 32)) +
          ((chunk >> 16) & kPairsMask) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
}
static_assert(EightDigitsValue(0x3837363534333231) == 12345678);  // "12345678"
static_assert(AllDigits(0x3039383736353433) && !AllDigits(0x302E383736353433) && !AllDigits(0x3A39383736353433));

}  // namespace quorvel::bytes
