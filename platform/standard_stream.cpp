/*
 * Write collects text in the block, and HandOver and Put pass it to the C stream. The first
 * failure stored in error_ stops every later Put.
 */
#include "platform/standard_stream.h"

#include <cerrno>

namespace quorvel::platform {

void StandardStream::Write(std::string_view text) {
  // Example: with 32,760 of 32,768 bytes used, a 10-byte text hands the block over first. A text
  // longer than the block then skips it, after what was there, so order is kept.
  if (sizeof block_ - used_ < text.size()) HandOver();
  if (text.size() > sizeof block_) return Put(text);
  std::memcpy(block_ + used_, text.data(), text.size());
  used_ += text.size();
}

void StandardStream::HandOver() {
  Put(std::string_view(block_, used_));
  used_ = 0;
}

bool StandardStream::Flush() {
  HandOver();
  errno = 0;
  // errno is cleared first, so a failure that sets none is kept as EIO.
  if (std::fflush(stream_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
  return error_ == 0;
}

void StandardStream::Put(std::string_view text) {
  if (text.empty() || error_ != 0) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) error_ = errno ? errno : EIO;
}

StandardStream& StandardOutput() {
  static StandardStream stream(stdout);
  return stream;
}

StandardStream& StandardError() {
  static StandardStream stream(stderr);
  return stream;
}

}  // namespace quorvel::platform
