// The parse and the printers never allocate, whatever the text: 'd' exponents, mantissas of 10,000
// digits, the exact fallbacks and the longest fixed-point texts included. The batch routine calls
// them once per line inside noexcept code.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/digit_string.h"
#include "core/number_text.h"

// Every allocation of this test program is counted. (Release stays out of line, so that the
// compiler does not pair an inlined library `new` with `free`.)
namespace {
std::atomic<long> allocations{0};
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

namespace quorvel {
namespace {

TEST(NoAllocation, ParseDecimalOnEveryPath) {
  const std::string zeros(10000, '0');
  const std::vector<std::string> texts = {
      "-314.15926",
      "1d2",
      "1D-2",
      "2.5d+3",
      "-0.000d5",
      "",
      "abc",
      "4503599627370497.5",
      "45035996273704975D-1",
      "1.000000000000000111022302462515654042363166809082031250000001",
      "1.00000000000000011102230246251565404236316680908203125" + zeros + "1d0",
      "0." + zeros + "1D10001",
      "1e" + zeros + "1",
      "1d-" + std::string(10000, '9'),
      "1e400",
      "1d-400",
  };
  double sum = 0;
  const long before = allocations.load();
  for (const std::string& text : texts) sum += ParseDecimalTraced(text).value;
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(sum, sum);  // the results are used: no NaN comes out of a parse
}

TEST(NoAllocation, Printers) {
  const double values[] = {-314.15926,
                           0.0,
                           -0.0,
                           1e308,
                           5e-324,
                           std::bit_cast<double>(0x2B659A2783CE70ABull),
                           std::bit_cast<double>(0x7FF0000000000000ull),
                           std::bit_cast<double>(0xFFF8000000000000ull)};
  char text[kMaxNumberText];
  std::size_t written = 0;
  const long before = allocations.load();
  for (const double v : values) {
    for (const Count decimals : {-3, 0, 9, 40, 512, 600}) {
      written += static_cast<std::size_t>(FormatFixedTo(text, v, decimals) - text);
      written += static_cast<std::size_t>(FormatScientificTo(text, v, decimals) - text);
    }
    written += DigitStringOf(v).length;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace quorvel
