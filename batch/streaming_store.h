// Stores that go around the caches, for data that another core reads next and this one writes again
// later: a plain store to a cache line the reading core still holds waits for that copy to be
// given up, a round trip between the cores for every line. Plain stores where SSE2 is missing.
// Stream stores are not ordered with the thread's other stores: StreamFence() comes before anything
// that tells another thread to read them.
#pragma once

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quorvel {

// Stores `value`, one word of eight bytes, at `to` around the caches. It goes from where it is
// computed, a register most often, never through memory first.
template <typename T>
inline void StreamStore(T* to, T value) noexcept {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == 8);
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_stream_si64(reinterpret_cast<long long*>(to), std::bit_cast<long long>(value));
#else
  *to = value;
#endif
}

// Copies kBytes bytes, a multiple of eight, from `from` to `to` around the caches, a word at a time,
// each read straight from `from`.
template <std::size_t kBytes>
inline void StreamCopy(char* to, const char* from) noexcept {
  static_assert(kBytes % 8 == 0);
#if defined(__SSE2__) && defined(__x86_64__)
  for (std::size_t i = 0; i < kBytes; i += 8) {
    long long word;
    std::memcpy(&word, from + i, sizeof word);
    _mm_stream_si64(reinterpret_cast<long long*>(to + i), word);
  }
#else
  std::memcpy(to, from, kBytes);
#endif
}

// Orders the stream stores before it with every store after it.
inline void StreamFence() noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_sfence();
#endif
}

}  // namespace quorvel
