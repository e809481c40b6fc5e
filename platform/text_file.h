// Text-mode files as the batch routine reads and writes them.
//
// Reading: a carriage return directly before a line feed is dropped, a lone carriage return stays,
// and a byte 0x1A ends the input. Writing: every line feed goes out as carriage return and line feed.
// Both sides buffer in large blocks and never allocate after construction. Every failure of the system
// is kept (as an errno value) and reported, never taken for the end of the input or for success.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quorvel::platform {

// The system calls behind both streams, in one place so that a test can make a read or a write fail on
// demand (a disk that fills up after some lines, a device that stops answering) without special mounts.
struct TextFileCalls {
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
};
// The calls in force: the system's own unless a test has put others in.
TextFileCalls& CurrentTextFileCalls();

class TextFileReader {
 public:
  TextFileReader();
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens `path` for reading ("r"): a regular file, a device or a named pipe (which waits for its
  // writer, as fopen does). False when it cannot be opened (a socket cannot) or is a folder; `Error()`
  // then tells why.
  bool Open(const char* path);
  // Reads the process's standard input instead, through a copy of descriptor 0 so that closing the
  // reader leaves standard input open. False when it cannot (no descriptor left, a folder).
  bool OpenStandardInput();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads at most size - 1 bytes into `buffer`, stopping after a line feed, and terminates them with a
  // NUL (as fgets does). Returns the bytes read, 0 at the end of the input or after a read error. Once
  // a read of the file has failed, `Failed()` is true; the whole lines read before it are still handed
  // out, the unfinished one is not.
  std::size_t ReadLine(char* buffer, std::size_t size);
  bool Failed() const { return error_ != 0; }

  // The same read without the copy: the next line of at most `limit` bytes as it stands in the
  // reader's block (CR LF already read as LF), valid until the next call; empty at the end. The
  // block goes on for kLineSlack readable bytes past the line's end (bytes of no meaning), so that a
  // caller may copy a short line in blocks of a fixed size.
  std::string_view NextLine(std::size_t limit);
  static constexpr std::size_t kLineSlack = 32;

  // The bytes of the file consumed by the reads so far, line ends as they stand in the file.
  std::uint64_t Position() const { return block_position_ + begin_; }
  // The size of a regular file when it was opened; 0 for anything else.
  std::uint64_t Size() const { return size_; }

  // Whether `path`, or the file open on descriptor `fd`, is the very regular file this reader has
  // open (device and inode), however it is spelt. A terminal or a pipe is never the same file: reading
  // and writing one at once loses nothing.
  bool IsSameFileAs(const char* path) const;
  bool IsSameFileAs(int fd) const;

  // The errno value of the last failure, 0 when there was none.
  int Error() const { return error_; }

  void Close();

 private:
  bool Adopt(int fd);
  // Makes at least `count` unread bytes, or a whole line, available unless the file ends or fails first.
  void Fill(std::size_t count);
  // NextLine for every case that its short path leaves: a line feed not within the limit or not yet
  // read, the end of the input, a failure, a byte 0x1A. It takes the line, then sets quick_end_ for
  // the next call.
  std::string_view NextLineSlowly(std::size_t limit);
  std::string_view TakeLineSlowly(std::size_t limit);

  int fd_ = -1;
  int error_ = 0;
  bool ended_ = false;       // 0x1A seen, end of file, or a read error
  bool file_ended_ = false;  // nothing more to read from the file itself
  // The block's text, one byte into its storage: the zero before it stands as the byte before a
  // line at the block's start.
  char* Text() const { return block_.get() + 1; }

  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t end_of_text_ = kNone;  // where in the block the first byte 0x1A stands, if it came
  // Where the bytes NextLine's short path may take lines from end: the block's end or the first 0x1A,
  // 0 once the input has ended. Only the slow path moves it.
  std::size_t quick_end_ = 0;
  std::uint64_t block_position_ = 0;  // the bytes of the file before the block's first
  std::uint64_t size_ = 0;
};

class TextFileWriter {
 public:
  TextFileWriter();
  // Writes what is buffered and closes an open file, with nobody left to tell of a failure: callers
  // that care call Close() themselves.
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates `path`, or empties it when it exists ("w"). False when it cannot; `Error()` tells why.
  bool Create(const char* path);
  // Writes to the process's standard output instead, through a copy of descriptor 1: nothing there is
  // emptied (a file opened for appending is appended to), and closing the writer leaves standard output
  // open. False when it cannot (no descriptor left).
  bool OpenStandardOutput();
  bool IsOpen() const { return fd_ >= 0; }
  // Whether the file open on descriptor `fd` is this writer's file (device and inode): standard output
  // redirected to the file this writer also opened by its name, say.
  bool IsSameFileAs(int fd) const;

  // Writes the bytes, each line feed as CR LF. False once any write to the file has failed (a full
  // disk, a file size limit, an I/O error); nothing more is written after that.
  bool Write(std::string_view text);

  // The fast way for a caller that writes its own line ends: room for `most` bytes (at most kBlockSize)
  // in the write buffer, taken as they stand, or nullptr once a write has failed. Commit() takes the
  // bytes put there, up to `end`.
  char* Reserve(std::size_t most) {
    if (most <= kBlockSize && used_ + most < open_room_) {
      // The block is made with the writer: a caller's test for no room folds away on this way.
      if (block_ == nullptr) __builtin_unreachable();
      return block_.get() + used_;
    }
    return ReserveSlowly(most);
  }
  void Commit(const char* end);
  // Where the block ends. After Reserve(most), a caller may write several pieces of at most `most`
  // bytes one after another before it commits, each beginning no later than `most` bytes before this:
  // the flushes then come where a Reserve(most) for each piece would have made them.
  const char* RoomEnd() const { return block_.get() + kBlockSize; }
  // The write buffer's size, the most Reserve gives. Larger than the reader's block: each write() has a
  // cost in the kernel besides its bytes, and the batch routine writes up to eight bytes for each it
  // reads (a 16-digit pattern becomes two long fixed-point texts), so fewer, larger writes pay.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  // Writes what is buffered and closes the file. False when that or any earlier write failed, or the
  // system reported an error at the close.
  bool Close();

  // The errno value of the first failure, 0 when there was none.
  int Error() const { return error_; }
  // The bytes that reached the file so far (not those still in the buffer).
  std::uint64_t Written() const { return written_; }

 private:
  bool Flush();
  // Reserve when the room is not there as it stands: a flush first, or a failure.
  char* ReserveSlowly(std::size_t most);
  // Sets open_room_ from error_; called wherever error_ may have changed.
  void SettleRoom();

  int fd_ = -1;
  int error_ = 0;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  // Reserve's short way: used_ + most below this, the block's size and one more, or 0 once a write
  // has failed.
  std::size_t open_room_ = kBlockSize + 1;
  std::uint64_t written_ = 0;
};

// Whether two status records (from stat or fstat) are one file: the same device and the same inode,
// however its paths spell it (links, "./", ".."). Inode numbers repeat from one file system to the next.
bool OneFile(const struct stat& a, const struct stat& b);
// The same, and a regular file: the test of the same-file refusal. Only a regular file can be emptied
// or grown under its own reader; a terminal or a pipe read and written at once loses nothing.
bool OneRegularFile(const struct stat& a, const struct stat& b);

// True when both paths name one and the same existing regular file (device and inode), however each
// path spells it: the test the batch run refuses an output by, for a caller that asks before it.
bool IsSameFile(const char* a, const char* b);

}  // namespace quorvel::platform
