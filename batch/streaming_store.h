// Stores that go around the caches, for data that another core reads next and this one writes again
// later: a plain store to a cache line the reading core still holds waits for that copy to be
// given up, a round trip between the cores for every line. Plain stores where SSE2 is missing.
#pragma once

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quorvel {

// Stores `value` at `to` around the caches. Such stores are not ordered with the thread's other
// stores: StreamFence() comes before anything that tells another thread to read them.
template <typename T>
inline void StreamStore(T* to, const T& value) noexcept {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
#if defined(__SSE2__) && defined(__x86_64__)
  auto* const words = reinterpret_cast<long long*>(to);
  for (std::size_t i = 0; i < sizeof(T) / 8; ++i) {
    long long word;
    std::memcpy(&word, reinterpret_cast<const char*>(&value) + 8 * i, 8);
    _mm_stream_si64(words + i, word);
  }
#else
  *to = value;
#endif
}

// Orders the stream stores before it with every store after it.
inline void StreamFence() noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_sfence();
#endif
}

}  // namespace quorvel
