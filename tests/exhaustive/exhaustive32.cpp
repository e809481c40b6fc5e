// Every one of the 2^32 single-precision patterns: widened, its fast 17 digits equal the exact
// generator's, its fixed-point text with 9 decimals equals the one made step by step from the exact
// digits, and those digits, parsed back and narrowed, give the same pattern (a NaN its quieted
// pattern); and its scientific text has the shape [-]d.ddddddE[+-]ddd, or the special form for
// infinities and NaNs.
// Usage: quorvel_exhaustive32 [THREADS [FIRST LAST]]   (hex bounds; all patterns take minutes)
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/bit_patterns.h"
#include "core/digit_string.h"
#include "core/number_text.h"
#include "tests/support/reference_printing.h"

namespace {

using namespace quorvel;

bool ScientificShapeHolds(const char* text, std::size_t length, bool special) {
  std::size_t i = 0;
  if (i < length && text[i] == '-') ++i;
  if (length - i != 13) return false;  // d.ddddddE+ddd
  const auto digit = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  if (!special) {
    if (!digit(i) || text[i + 1] != '.') return false;
    for (std::size_t k = i + 2; k < i + 8; ++k)
      if (!digit(k)) return false;
  } else if (text[i] != '1' || text[i + 1] != '.' || text[i + 2] != '#') {
    return false;
  }
  return text[i + 8] == 'E' && (text[i + 9] == '+' || text[i + 9] == '-') && digit(i + 10) && digit(i + 11) &&
         digit(i + 12) && (!special || std::string(text + i + 9, 4) == "+000");
}

// Returns the first failing pattern in [begin, end), or end.
std::uint64_t CheckRange(std::uint64_t begin, std::uint64_t end) {
  char text[64];
  for (std::uint64_t p = begin; p < end; ++p) {
    const auto bits = static_cast<SingleBits>(p);
    const bool nan = Binary32::IsNaN(bits);
    const bool special = (bits & Binary32::exponent_mask) == Binary32::exponent_mask;
    const double wide = WidenToDouble(BitsToSingle(bits));

    // The fast digits and the fixed-point text against the exact expansion's.
    const DigitString exact = reference::ExactDigits(wide);
    const DigitString fast = DigitStringOf(wide);
    if (fast.text() != exact.text() || fast.exponent != exact.exponent || fast.negative != exact.negative) return p;
    char fast_fixed[kMaxNumberText], exact_fixed[kMaxNumberText];
    const char* fast_end = FormatFixedTo(fast_fixed, wide, 9);
    const char* exact_end = reference::FixedTo(exact_fixed, exact, 9);
    if (std::string_view(fast_fixed, static_cast<std::size_t>(fast_end - fast_fixed)) !=
        std::string_view(exact_fixed, static_cast<std::size_t>(exact_end - exact_fixed))) {
      return p;
    }

    SingleBits back;
    if (special) {
      back = SingleToBits(NarrowToSingle(wide));  // the 17 digits of an infinity or NaN are letters
    } else {
      const DigitString& d = fast;
      std::size_t n = 0;
      if (d.negative) text[n++] = '-';
      text[n++] = '.';
      for (std::size_t k = 0; k < d.length; ++k) text[n++] = d.digits[k];
      n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "e%d", d.exponent));
      back = SingleToBits(NarrowToSingle(ParseDecimal(std::string_view(text, n))));
      // Minus zero prints unsigned: its digits read back as plus zero.
      if (bits == Binary32::sign_mask) back |= Binary32::sign_mask;
    }
    const SingleBits expected = nan ? bits | Binary32::quiet_bit : bits;
    if (back != expected) return p;

    const char* end_text = FormatScientificTo(text, wide);
    if (!ScientificShapeHolds(text, static_cast<std::size_t>(end_text - text), special)) return p;
  }
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
  constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  const std::uint64_t first = argc > 3 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const std::uint64_t last = argc > 3 ? std::strtoull(argv[3], nullptr, 16) : kAll - 1;
  const auto start = std::chrono::steady_clock::now();

  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> first_failure{kAll};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < (threads ? threads : 1); ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t begin; (begin = next.fetch_add(kChunk)) <= last;) {
        const std::uint64_t end = std::min(begin + kChunk, last + 1);
        const std::uint64_t failed = CheckRange(begin, end);
        if (failed != end) {
          std::uint64_t seen = first_failure.load();
          while (failed < seen && !first_failure.compare_exchange_weak(seen, failed)) {
          }
        }
      }
    });
  }
  for (auto& w : workers) w.join();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (first_failure.load() != kAll) {
    std::printf("exhaustive32: pattern %08llX fails (%.0f s)\n", static_cast<unsigned long long>(first_failure.load()),
                seconds);
    return 1;
  }
  std::printf("exhaustive32: all %llu single patterns from %08llX to %08llX hold (%.0f s, %u threads)\n",
              static_cast<unsigned long long>(last - first + 1), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last), seconds, threads);
  return 0;
}
