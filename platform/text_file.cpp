#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvel::platform {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;
constexpr char kEndOfText = 0x1A;

}  // namespace

// ---------------------------------------------------------------------------------------------------

TextFileReader::TextFileReader() : block_(new char[kBlockSize]) {}
TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::Open(const char* path) {
  Close();
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info;
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    Close();
    return false;
  }
  ended_ = file_ended_ = false;
  begin_ = end_ = 0;
  return true;
}

void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TextFileReader::Fill(std::size_t count) {
  if (end_ - begin_ >= count || file_ended_) return;
  std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (end_ < count && !file_ended_) {
    const ssize_t got = ::read(fd_, block_.get() + end_, kBlockSize - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      file_ended_ = true;
    }
  }
}

std::size_t TextFileReader::ReadLine(char* buffer, std::size_t size) {
  std::size_t length = 0;
  if (size == 0) return 0;
  while (length + 1 < size && !ended_) {
    Fill(2);  // a carriage return needs the byte after it
    if (begin_ == end_) {
      ended_ = true;
      break;
    }
    // Copy plain bytes in one go up to the next byte that needs a look.
    const char* from = block_.get() + begin_;
    std::size_t run = std::min(end_ - begin_, size - 1 - length);
    const auto before = [from](char byte, std::size_t limit) {
      const void* found = std::memchr(from, byte, limit);
      return found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : limit;
    };
    const std::size_t plain = before(kEndOfText, before('\r', before('\n', run)));
    std::memcpy(buffer + length, from, plain);
    length += plain;
    begin_ += plain;
    if (plain == run) continue;

    const char c = block_[begin_];
    if (c == kEndOfText) {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      Fill(2);
      if (end_ - begin_ >= 2 && block_[begin_ + 1] == '\n') ++begin_;  // CR LF reads as LF
    }
    buffer[length++] = block_[begin_++];
    if (buffer[length - 1] == '\n') break;
  }
  buffer[length] = '\0';
  return length;
}

// ---------------------------------------------------------------------------------------------------

TextFileWriter::TextFileWriter() : block_(new char[kBlockSize]) {}
TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::Create(const char* path) {
  Close();
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  used_ = 0;
  return fd_ >= 0;
}

void TextFileWriter::Write(std::string_view text) {
  while (!text.empty()) {
    // Take no more than fits if every byte were a line feed and doubled.
    if (kBlockSize - used_ < 2) Flush();
    const std::size_t room = (kBlockSize - used_) / 2;
    std::string_view part = text.substr(0, std::min(room, text.size()));
    text.remove_prefix(part.size());
    char* out = block_.get() + used_;
    while (!part.empty()) {
      const void* lf = std::memchr(part.data(), '\n', part.size());
      const std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - part.data()) : part.size();
      std::memcpy(out, part.data(), run);
      out += run;
      part.remove_prefix(run);
      if (!part.empty()) {
        *out++ = '\r';
        *out++ = '\n';
        part.remove_prefix(1);
      }
    }
    used_ = static_cast<std::size_t>(out - block_.get());
  }
}

void TextFileWriter::Flush() {
  std::size_t done = 0;
  while (fd_ >= 0 && done < used_) {
    const ssize_t wrote = ::write(fd_, block_.get() + done, used_ - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (!(wrote < 0 && errno == EINTR)) {
      break;  // lost, as a text stream's write errors are
    }
  }
  used_ = 0;
}

void TextFileWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------------------------------------------

bool IsSameFile(const char* a, const char* b) {
  struct stat first, second;
  if (::stat(a, &first) != 0 || ::stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace quorvel::platform
