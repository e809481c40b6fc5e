// Garbage through the batch routine: binary noise, NUL bytes, 100,000-byte lines, invalid UTF-8 and
// files without line ends all convert, every line read gives one output line, and the memory the
// routine asks for does not grow with the file.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>

#include "batch/batch_conversion.h"
#include "platform/processors.h"
#include "platform/services.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_files.h"

// Every allocation of this test program is counted, the routine's included. (Release stays out of
// line, so that the compiler does not pair an inlined library `new` with `free`.)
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

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using namespace std::string_view_literals;

// The reads the routine makes of `input`: CR LF counts as LF, and a read stops after a line feed or
// at 1023 bytes. Valid for inputs without the byte 0x1A.
std::size_t ExpectedReads(const std::string& input) {
  std::string text;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
    text += input[i];
  }
  std::size_t reads = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t line_feed = text.find('\n', at);
    const std::size_t line_end = line_feed == std::string::npos ? text.size() : line_feed + 1;
    reads += (line_end - at + 1022) / 1023;
    at = line_end;
  }
  return reads;
}

// The pieces one after the other. (Chains of std::string + on temporaries set off GCC 12's false
// -Warray-bounds at -O1.)
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

// Noise without 0x1A (which ends the input) and without ';' (which stops the run).
std::string Noise(std::mt19937& random, std::size_t size, int line_feed_per_mille) {
  std::string s(size, '\0');
  for (char& c : s) {
    do {
      c = static_cast<char>(random() % 1000 < static_cast<unsigned>(line_feed_per_mille) ? '\n' : random() % 256);
    } while (c == 0x1A || c == ';');
  }
  return s;
}

class Garbage : public ::testing::Test {
 protected:
  struct Run {
    int result;
    std::size_t output_lines;
    std::size_t longest_output_line;
    long allocations;
  };

  Run Convert(const std::string& input, const char* direction, const char* precision) {
    WriteBytes(dir_ / "in.txt", input);
    const std::string in = (dir_ / "in.txt").string(), out = (dir_ / "out.txt").string();
    const char* argv[] = {"test", direction, in.c_str(), out.c_str(), "9", precision};

    std::fflush(stdout);
    const int saved = ::dup(1);
    std::FILE* sink = std::fopen("/dev/null", "w");
    ::dup2(::fileno(sink), 1);
    const long before = allocations.load();
    const int result = RunBatchConversion(6, argv);
    const long allocated = allocations.load() - before;
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(sink);

    const std::string output = ReadBytes(dir_ / "out.txt");
    Run run{result, 0, 0, allocated};
    std::size_t start = 0;
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
      ++run.output_lines;
      run.longest_output_line = std::max(run.longest_output_line, end - start);
    }
    EXPECT_EQ(start, output.size()) << "output does not end in CR LF";
    return run;
  }

  // What a run in a mode allocates, once the first has set up the routine's storage: as much for a
  // file of three lines as for one, and as much for any file of more than 4096 bytes (which may hold
  // more than a batch of lines, and goes to a second thread in batches where two processors are free)
  // whatever its size. Only such a file makes the thread and its batches.
  struct Baselines {
    long short_file;
    long long_file;
    long For(const std::string& input) const { return input.size() > 4096 ? long_file : short_file; }
  };
  Baselines MeasureBaselines(const char* direction, const char* precision) {
    Convert("1\n", direction, precision);
    const Baselines baselines{Convert("1\n", direction, precision).allocations,
                              Convert(std::string(4097, '\n'), direction, precision).allocations};
    EXPECT_EQ(Convert("1\n2\n3\n", direction, precision).allocations, baselines.short_file);
    EXPECT_EQ(Convert(std::string(4096, '\n'), direction, precision).allocations, baselines.short_file);
    EXPECT_EQ(Convert(std::string(100'000, '\n'), direction, precision).allocations, baselines.long_file);
    if (platform::ProcessorsAvailable() > 1) {
      EXPECT_GT(baselines.long_file, baselines.short_file);
    } else {
      EXPECT_EQ(baselines.long_file, baselines.short_file);
    }
    return baselines;
  }

  TempDir dir_;
  test::FakeServices services_;
  platform::ScopedServices installed_{services_};
  std::mt19937 random_{4242};
};

TEST_F(Garbage, EveryLineReadGivesOneLineAndMemoryStaysFixed) {
  const struct {
    const char* what;
    std::string input;
  } inputs[] = {
      {"binary noise", Noise(random_, 200'000, 20)},
      {"NUL bytes", Cat({std::string(5000, '\0'), "\n\0\0\n1\0"sv, "2\n", std::string(3000, '\0')})},
      {"100,000-byte lines", Cat({std::string(100'000, '7'), "\n", std::string(100'000, 'F'), "\r\n"})},
      {"invalid UTF-8",
       "\xC3\x28\n\xA0\xA1\n\xE2\x28\xA1\n\xF0\x90\x28\xBC\n\xFF\xFE\n\xC0\xAF"
       "1.5\n"},
      {"no line ends", Noise(random_, 50'000, 0)},
      // The exponent letters d and D once took a copy of the text per line.
      {"d and D exponents",
       [] {
         std::string lines;
         for (int i = 0; i < 2000; ++i) {
           lines += std::to_string(i) + (i % 2 ? ".25d" : "e") + std::to_string(i % 40 - 20) + "\n";
           lines += "-0." + std::string(static_cast<std::size_t>(i % 700), '3') + "D-" + std::to_string(i % 300) + "\n";
         }
         return lines;
       }()},
  };
  const struct {
    const char* direction;
    const char* precision;
  } modes[] = {{"0", "0"}, {"1", "0"}};
  for (const auto& mode : modes) {
    const Baselines baseline = MeasureBaselines(mode.direction, mode.precision);
    for (const auto& c : inputs) {
      const Run run = Convert(c.input, mode.direction, mode.precision);
      EXPECT_EQ(run.result, 0) << c.what;
      EXPECT_EQ(run.output_lines, ExpectedReads(c.input)) << c.what;
      EXPECT_LE(run.longest_output_line, 1680u) << c.what;
      EXPECT_EQ(run.allocations, baseline.For(c.input)) << c.what;
    }
  }
  EXPECT_TRUE(services_.boxes.empty());
}

// In double precision, a token over 16 bytes stops the run; shorter garbage converts like the rest.
TEST_F(Garbage, DoublePrecisionConvertsShortTokensAndStopsAtLongOnes) {
  std::string input;
  for (int i = 0; i < 2000; ++i) {
    std::string token = Noise(random_, random_() % 17, 0);
    for (char& c : token) {
      if (c == '\n' || c == '\r' || c == '\0') c = 'x';
    }
    input += token + "\n";
  }
  const Baselines baseline = MeasureBaselines("1", "1");
  const Run run = Convert(input, "1", "1");
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.output_lines, 2000u);
  EXPECT_EQ(run.allocations, baseline.For(input));

  const Run stopped = Convert(input + std::string(17, 'A') + "\n" + input, "1", "1");
  EXPECT_EQ(stopped.result, 1);
  EXPECT_EQ(stopped.output_lines, 2000u);
}

}  // namespace
}  // namespace quorvel
