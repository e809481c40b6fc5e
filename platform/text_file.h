// Text-mode files as the batch routine reads and writes them.
//
// Reading: a carriage return directly before a line feed is dropped, a lone carriage return stays,
// and a byte 0x1A ends the input. Writing: every line feed goes out as carriage return and line feed.
// Both sides buffer in large blocks and never allocate after opening.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quorvel::platform {

class TextFileReader {
 public:
  TextFileReader();
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens `path` for reading ("r"). False when it cannot be opened or is not a regular file or device.
  bool Open(const char* path);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads at most size - 1 bytes into `buffer`, stopping after a line feed, and terminates them with a
  // NUL (as fgets does). Returns the bytes read, 0 at the end of the input.
  std::size_t ReadLine(char* buffer, std::size_t size);

  void Close();

 private:
  // Makes at least `count` unread bytes available unless the file ends first.
  void Fill(std::size_t count);

  int fd_ = -1;
  bool ended_ = false;       // 0x1A seen, end of file, or a read error
  bool file_ended_ = false;  // nothing more to read from the file itself
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

class TextFileWriter {
 public:
  TextFileWriter();
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates `path`, or empties it when it exists ("w").
  bool Create(const char* path);
  bool IsOpen() const { return fd_ >= 0; }

  // Writes the bytes, each line feed as CR LF. Write errors are not reported.
  void Write(std::string_view text);
  void Close();

 private:
  void Flush();

  int fd_ = -1;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
};

// True when both paths name an existing file and it is one and the same (device and inode), however
// each path spells it.
bool IsSameFile(const char* a, const char* b);

}  // namespace quorvel::platform
