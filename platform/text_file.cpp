#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "bytes/word_scans.h"

namespace quorvel::platform {
namespace {

constexpr std::size_t kReadBlockSize = std::size_t{1} << 16;
constexpr char kEndOfText = 0x1A;

}  // namespace

bool OneFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool OneRegularFile(const struct stat& a, const struct stat& b) { return S_ISREG(a.st_mode) && OneFile(a, b); }

bool IsSameFile(const char* a, const char* b) {
  struct stat first, second;
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && OneRegularFile(first, second);
}

TextFileCalls& CurrentTextFileCalls() {
  static TextFileCalls calls{::read, ::write};
  return calls;
}

// ---------------------------------------------------------------------------------------------------

// The slack past the block is zeroed once, so that nothing copied from it is ever undefined.
// The byte before the text, zero, is read as the one before a line at the block's start: never a CR.
TextFileReader::TextFileReader() : block_(new char[1 + kReadBlockSize + kLineSlack]()) {}
TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::Open(const char* path) { return Adopt(::open(path, O_RDONLY | O_CLOEXEC)); }

bool TextFileReader::OpenStandardInput() { return Adopt(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3)); }

bool TextFileReader::Adopt(int fd) {
  Close();
  error_ = 0;
  ended_ = file_ended_ = false;
  begin_ = end_ = quick_end_ = 0;
  end_of_text_ = kNone;
  block_position_ = size_ = 0;
  fd_ = fd;
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  struct stat info;
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    error_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
    Close();
    return false;
  }
  if (S_ISREG(info.st_mode)) {
    // What is left to read: standard input may come part-read by an earlier program.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at >= 0 && at <= info.st_size) size_ = static_cast<std::uint64_t>(info.st_size - at);
  }
  return true;
}

bool TextFileReader::IsSameFileAs(const char* path) const {
  struct stat mine, other;
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path, &other) != 0) return false;
  return OneRegularFile(mine, other);
}

bool TextFileReader::IsSameFileAs(int fd) const {
  struct stat mine, other;
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::fstat(fd, &other) != 0) return false;
  return OneRegularFile(mine, other);
}

// Nothing was written through this descriptor, so its close has nothing to report.
void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Out of line: NextLine comes here once in a block, and keeps its own path short.
[[gnu::noinline]] void TextFileReader::Fill(std::size_t count) {
  count = std::min(count, kReadBlockSize);
  if (end_ - begin_ >= count || file_ended_) return;
  // A whole line is enough: the bytes after it may never come (a pipe) or may fail to come. Looked
  // for before the bytes move: the last lines of a block come here one by one.
  if (std::memchr(Text() + begin_, '\n', end_ - begin_) != nullptr) return;
  std::memmove(Text(), Text() + begin_, end_ - begin_);
  if (end_of_text_ != kNone) end_of_text_ -= begin_;
  end_ -= begin_;
  block_position_ += begin_;
  begin_ = 0;
  std::size_t scanned = end_;
  while (end_ < count && !file_ended_) {
    if (std::memchr(Text() + scanned, '\n', end_ - scanned) != nullptr) return;
    scanned = end_;
    const ssize_t got = CurrentTextFileCalls().read(fd_, Text() + end_, kReadBlockSize - end_);
    if (got > 0) {
      // The first 0x1A is looked for once, as the bytes come, not in every line.
      if (end_of_text_ == kNone) {
        if (const void* found = std::memchr(Text() + end_, kEndOfText, static_cast<std::size_t>(got))) {
          end_of_text_ = static_cast<std::size_t>(static_cast<const char*>(found) - Text());
        }
      }
      end_ += static_cast<std::size_t>(got);
    } else if (got == 0) {
      file_ended_ = true;
    } else if (errno != EINTR) {
      error_ = errno;
      file_ended_ = true;
    }
  }
}

std::string_view TextFileReader::NextLine(std::size_t limit) {
  // The short path: at least limit + 32 bytes at hand before any 0x1A, so the 32-byte loads up to
  // the one that holds byte `limit` stay within them, and a line feed before byte `limit`. No fill
  // is needed then (the slow path fills only with at most `limit` bytes at hand), the line is whole
  // and holds no 0x1A, and what is left to decide is its CR LF.
  if (quick_end_ >= begin_ + limit + 32) {
    const char* const from = Text() + begin_;
    for (std::size_t i = 0; i < limit; i += 32) {
      const std::size_t line_feed = i + bytes::FirstOfThirtyTwo(from + i, '\n');
      if (line_feed == i + 32) continue;
      if (line_feed >= limit) break;
      begin_ += line_feed + 1;
      // The byte before an empty line is the one before it in the block, or the zero before the block.
      // It is not a CR: a CR before a line feed went with the line feed, even across a piece's end.
      if (from[static_cast<std::ptrdiff_t>(line_feed) - 1] != '\r') return {from, line_feed + 1};
      Text()[begin_ - 2] = '\n';  // the CR's place: the line ends in a single LF
      return {from, line_feed};
    }
  }
  return NextLineSlowly(limit);
}

[[gnu::noinline]] std::string_view TextFileReader::NextLineSlowly(std::size_t limit) {
  const std::string_view line = TakeLineSlowly(limit);
  quick_end_ = ended_ ? 0 : std::min(end_, end_of_text_);
  return line;
}

std::string_view TextFileReader::TakeLineSlowly(std::size_t limit) {
  if (ended_ || limit == 0) return {};
  // The line, and the LF after a CR at its limit: CR LF reads as one byte.
  if (end_ - begin_ <= limit && !file_ended_) Fill(limit + 1);
  char* const from = Text() + begin_;
  const std::size_t available = end_ - begin_;

  std::size_t take = std::min(available, limit);  // bytes of the file this read consumes
  bool whole = available >= limit;                // a full-size piece of a longer line
  bool crlf = false;
  if (const void* found = std::memchr(from, '\n', std::min(available, limit + 1))) {
    const std::size_t line_feed = static_cast<std::size_t>(static_cast<const char*>(found) - from);
    crlf = line_feed > 0 && from[line_feed - 1] == '\r';
    // A line feed one past the limit fits only as the second byte of a CR LF.
    if (line_feed < limit || crlf) take = line_feed + 1;
    whole = true;
  }
  // Half a line is not a line: after a failed read only whole lines are handed out, then nothing.
  if (available == 0 || (error_ != 0 && !whole)) {
    ended_ = true;
    return {};
  }
  if (end_of_text_ < begin_ + take) {
    take = end_of_text_ - begin_;
    crlf = false;
    ended_ = true;
  }
  begin_ += take;
  if (!crlf) return {from, take};
  from[take - 2] = '\n';  // the CR's place: the line ends in a single LF
  return {from, take - 1};
}

std::size_t TextFileReader::ReadLine(char* buffer, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view line = NextLine(size - 1);
  if (!line.empty()) std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return line.size();
}

// ---------------------------------------------------------------------------------------------------

// Not zeroed: only bytes put there before they are committed or copied in are ever written out.
TextFileWriter::TextFileWriter() : block_(new char[kBlockSize]) {}

TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::Create(const char* path) {
  if (fd_ >= 0) ::close(fd_);
  used_ = 0;
  error_ = 0;
  written_ = 0;
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno;
  SettleRoom();
  return fd_ >= 0;
}

bool TextFileWriter::OpenStandardOutput() {
  if (fd_ >= 0) ::close(fd_);
  used_ = 0;
  error_ = 0;
  written_ = 0;
  fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd_ < 0) error_ = errno;
  SettleRoom();
  return fd_ >= 0;
}

bool TextFileWriter::IsSameFileAs(int fd) const {
  struct stat mine, other;
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::fstat(fd, &other) == 0 && OneFile(mine, other);
}

void TextFileWriter::SettleRoom() { open_room_ = error_ == 0 ? kBlockSize + 1 : 0; }

char* TextFileWriter::ReserveSlowly(std::size_t most) {
  if (error_ != 0 || most > kBlockSize) return nullptr;
  if (kBlockSize - used_ < most && !Flush()) return nullptr;
  return block_.get() + used_;
}

void TextFileWriter::Commit(const char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }

bool TextFileWriter::Write(std::string_view text) {
  if (error_ != 0) return false;
  while (!text.empty()) {
    // Take no more than fits if every byte were a line feed and doubled.
    if (kBlockSize - used_ < 2 && !Flush()) return false;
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
  return true;
}

bool TextFileWriter::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < used_) {
    const ssize_t wrote = CurrentTextFileCalls().write(fd_, block_.get() + done, used_ - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      written_ += static_cast<std::uint64_t>(wrote);
    } else if (wrote == 0) {
      error_ = EIO;  // the system took nothing and said nothing: no progress is possible
    } else if (errno != EINTR) {
      error_ = errno;
    }
  }
  used_ = 0;
  SettleRoom();
  return error_ == 0;
}

bool TextFileWriter::Close() {
  if (fd_ < 0) return error_ == 0;
  const bool flushed = error_ == 0 && Flush();
  // A network or quota-checked file system may report a lost write only here.
  // (EINTR from close still closes the descriptor on Linux and loses nothing.)
  if (::close(fd_) != 0 && errno != EINTR && error_ == 0) error_ = errno;
  SettleRoom();
  fd_ = -1;
  return flushed && error_ == 0;
}

}  // namespace quorvel::platform
