// Standard output and standard error as the whole program writes them. Text collects in a block and
// reaches the C library's stream in large pieces: a batch run says a line per input line, and a call
// into the library for each adds up. One writer per stream, shared by every caller, so that nothing
// said can overtake what was said before it on the same stream. Every write is checked; the first
// failure is kept as an errno value and nothing is written after it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace quorvel::platform {

class StandardStream {
 public:
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  void Write(std::string_view text);

  // The same for a text of at most kShortText bytes whose storage is readable for kShortText bytes
  // from its start: copied as one block of that size, so the copy does not depend on its length.
  static constexpr std::size_t kShortText = 32;
  void WriteShort(std::string_view text) {
    if (text.size() > kShortText) return Write(text);
    if (sizeof block_ - used_ < kShortText) HandOver();
    std::memcpy(block_ + used_, text.data(), kShortText);
    used_ += text.size();
  }

  // Hands the block to the C library's stream, without flushing that: what was said stands before
  // whatever the stream is given next. Out of line: the line-by-line path comes here once in some
  // thousand lines.
  [[gnu::noinline]] void HandOver();
  // Hands the block over and flushes the stream. False once anything written to it has failed.
  bool Flush();

  // The errno value of the first failure, 0 when there was none.
  int Error() const { return error_; }
  // Forgets a failure, for a caller that reports the failures of its own writes only.
  void ClearError() { error_ = 0; }

 private:
  friend StandardStream& StandardOutput();
  friend StandardStream& StandardError();
  explicit StandardStream(std::FILE* stream) : stream_(stream) {}
  // Whatever is still in the block reaches the stream at exit, as the C library's own buffer does.
  ~StandardStream() { HandOver(); }

  void Put(std::string_view text);

  std::FILE* stream_;
  int error_ = 0;
  std::size_t used_ = 0;
  char block_[std::size_t{1} << 15];
};

StandardStream& StandardOutput();
StandardStream& StandardError();

}  // namespace quorvel::platform
