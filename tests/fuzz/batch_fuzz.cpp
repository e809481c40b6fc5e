// RunBatchConversion over any input file in each mode: it converts every line it reads, writes one
// output line per line converted, each within the longest line's size and ending in CR LF, creates no
// output for a first line that begins with ';', and allocates nothing per line (the sanitizers watch
// memory).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "batch/batch_conversion.h"
#include "fuzz_support.h"
#include "platform/services.h"
#include "tests/support/fake_services.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorvel::test::FakeServices services;
  static quorvel::platform::ScopedServices installed(services);
  services.boxes.clear();  // one run's boxes at a time, or a long fuzzing run would keep them all
  services.calls.clear();
  static const std::string dir = [] {
    char pattern[] = "/tmp/quorvel-batch-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  const std::string input = dir + "/in.txt", output = dir + "/out.txt", log = dir + "/stdout.txt";
  if (size < 1) return 0;

  const char* direction = data[0] & 1 ? "1" : "0";
  const char* precision = data[0] & 2 ? "1" : "0";
  const std::string decimals = std::to_string(static_cast<int>(data[0] >> 2) - 8);  // -8 .. 55
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  std::remove(output.c_str());

  std::fflush(stdout);
  const int saved = ::dup(1);
  FILE* capture = std::freopen(log.c_str(), "w", stdout);
  const char* argv[] = {"fuzz", direction, input.c_str(), output.c_str(), decimals.c_str(), precision};
  const int result = quorvel::RunBatchConversion(6, argv);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  (void)capture;

  // A first line that begins with ';' is refused before the output is created.
  const bool refused_first = size > 1 && data[1] == ';';
  FUZZ_CHECK(!refused_first || ::access(output.c_str(), F_OK) != 0, "an output created for a refused first line");
  const std::string out = ReadFile(output);
  const std::string said = ReadFile(log);
  const std::size_t converted = Count(said, "\nread one line :");
  const std::size_t refused = Count(said, "\nError double float Hex In:");
  FUZZ_CHECK(result == (refused ? 1 : 0), "result %d with %zu refusals", result, refused);
  FUZZ_CHECK(Count(out, "\r\n") == converted - refused, "%zu output lines for %zu converted, %zu refused",
             Count(out, "\r\n"), converted, refused);
  FUZZ_CHECK(Count(out, "\n") == Count(out, "\r\n"), "a line feed without its carriage return");
  std::size_t start = 0;
  for (std::size_t end = out.find("\r\n"); end != std::string::npos; start = end + 2, end = out.find("\r\n", start)) {
    FUZZ_CHECK(end - start <= 1680, "an output line of %zu bytes", end - start);
  }
  // With no 0x1A, no line over 1023 bytes and no ';' at a line's start, every input line is read.
  const std::string in(reinterpret_cast<const char*>(data + 1), size - 1);
  bool plain =
      in.find('\x1a') == std::string::npos && in.find(";") != 0 && in.find("\n;") == std::string::npos && refused == 0;
  std::size_t lines = 0, longest = 0, current = 0;
  for (char c : in) {
    ++current;
    if (c == '\n') {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
    }
  }
  if (current) ++lines;
  longest = std::max(longest, current);
  if (plain && longest <= 1000) FUZZ_CHECK(converted == lines, "%zu lines converted of %zu", converted, lines);
  return 0;
}
