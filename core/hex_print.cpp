// The hex printers: the digits of a word or of a double's pattern, eight or sixteen of them.
#include "core/hex_print.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace quorvel {
namespace {

#if defined(__SSE2__)
// '0'..'9' and the letters for the nibble values in each byte.
inline __m128i HexDigitBytes(__m128i nibbles, char letter_step) noexcept {
  const __m128i letters = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
  return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), _mm_and_si128(letters, _mm_set1_epi8(letter_step)));
}
#endif

// The hex digits of `value`, most significant first, into `digits` bytes at `out` (8 or 16).
// SSE2, which every x86-64 processor has, spreads the sixteen nibbles over sixteen bytes at once;
// elsewhere the nibbles are spread within one 64-bit word, eight at a time.
template <int kDigits>
char* FormatHexTo(char* out, std::uint64_t value, bool upper_case) noexcept {
  static_assert(kDigits == 8 || kDigits == 16);
  const char letter_step = upper_case ? 'A' - '0' - 10 : 'a' - '0' - 10;
#if defined(__SSE2__)
  // Big-endian bytes, each split into its high and low nibble, interleaved: the digits in order.
  const std::uint64_t ordered = __builtin_bswap64(kDigits == 16 ? value : value << 32);
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(ordered));
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  const __m128i nibbles =
      _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi64(bytes, 4), low_nibbles), _mm_and_si128(bytes, low_nibbles));
  const __m128i text = HexDigitBytes(nibbles, letter_step);
  if constexpr (kDigits == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), text);
  }
#else
  for (int half = kDigits / 8 - 1; half >= 0; --half) {
    // The eight nibbles of a word spread over eight bytes, lowest in the lowest, then reversed so
    // that the highest comes first (this target is little-endian).
    std::uint64_t x = static_cast<std::uint32_t>(value >> (32 * half));
    x = (x | x << 16) & 0x0000FFFF0000FFFF;
    x = (x | x << 8) & 0x00FF00FF00FF00FF;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0F;
    x = __builtin_bswap64(x);
    // '0' + n, and for n >= 10 the step from ':' to 'A' or 'a'; n + 6 >= 16 marks those.
    const std::uint64_t letters = ((x + 0x0606060606060606) >> 4) & 0x0101010101010101;
    x += 0x3030303030303030 + letters * static_cast<std::uint64_t>(letter_step);
    std::memcpy(out + (kDigits / 8 - 1 - half) * 8, &x, 8);
  }
#endif
  return out + kDigits;
}

}  // namespace

char* FormatHex16And8To(char* wide_out, std::uint64_t pattern, char* narrow_out, Word word, bool upper_case) noexcept {
#if defined(__SSE2__)
  // Both in one register, the pattern's big-endian bytes then the word's: the nibbles of the low half
  // interleave into the pattern's sixteen digits, those of the high half into the word's eight.
  const char letter_step = upper_case ? 'A' - '0' - 10 : 'a' - '0' - 10;
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(__builtin_bswap32(word)),
                                       static_cast<long long>(__builtin_bswap64(pattern)));
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi64(bytes, 4), low_nibbles);
  const __m128i low = _mm_and_si128(bytes, low_nibbles);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide_out), HexDigitBytes(_mm_unpacklo_epi8(high, low), letter_step));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(narrow_out), HexDigitBytes(_mm_unpackhi_epi8(high, low), letter_step));
  return narrow_out + 8;
#else
  FormatHexTo<16>(wide_out, pattern, upper_case);
  return FormatHexTo<8>(narrow_out, word, upper_case);
#endif
}

char* FormatHex8To(char* out, Word word, bool upper_case) noexcept { return FormatHexTo<8>(out, word, upper_case); }

char* FormatHex16To(char* out, std::uint64_t pattern, bool upper_case) noexcept {
  return FormatHexTo<16>(out, pattern, upper_case);
}

}  // namespace quorvel
