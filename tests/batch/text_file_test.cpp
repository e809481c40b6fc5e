// The text-mode file streams the batch routine reads and writes through.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"

namespace quorvel::platform {
namespace {

using quorvel::testing::ReadBytes;
using quorvel::testing::TempDir;
using quorvel::testing::Visible;
using quorvel::testing::WriteBytes;

// The reader's block; a CR LF pair or a 0x1A placed around this offset crosses a refill.
constexpr std::size_t kBlock = std::size_t{1} << 16;

// Every read of a file, each as the bytes the reader reported, until it reports the end.
std::vector<std::string> ReadAll(const TempDir& dir, std::string_view content, std::size_t size) {
  const auto path = dir / "in.txt";
  WriteBytes(path, content);
  TextFileReader reader;
  EXPECT_TRUE(reader.Open(path.c_str()));
  std::vector<std::string> reads;
  std::vector<char> buffer(size + 1, '#');
  for (;;) {
    const std::size_t got = reader.ReadLine(buffer.data(), size);
    EXPECT_LT(got, size);
    EXPECT_EQ(buffer[got], '\0') << "a read is terminated like fgets terminates it";
    if (got == 0) break;
    reads.emplace_back(buffer.data(), got);
    if (reads.size() > content.size() + 1) {
      ADD_FAILURE() << "the reader never reports the end";
      break;
    }
  }
  // The end stays the end.
  EXPECT_EQ(reader.ReadLine(buffer.data(), size), 0u);
  return reads;
}

std::string Joined(const std::vector<std::string>& reads) {
  std::string all;
  for (const auto& r : reads) all += r;
  return all;
}

std::string Shown(const std::vector<std::string>& reads) {
  std::string out;
  for (const auto& r : reads) out += "[" + Visible(r) + "]";
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* what;
  std::string content;
  std::size_t size;
  std::vector<std::string> reads;
};

TEST(TextFileReader, LinesLineEndsAndEndOfText) {
  using namespace std::string_literals;
  const ReadCase cases[] = {
      {"each read stops after a line feed", "ab\ncd\n", 1024, {"ab\n", "cd\n"}},
      {"a last line without a line end", "ab\ncd", 1024, {"ab\n", "cd"}},
      {"an empty file", "", 1024, {}},
      {"a blank line", "\n\nx\n", 1024, {"\n", "\n", "x\n"}},
      {"at most size - 1 bytes a read", "abcdefgh\n", 5, {"abcd", "efgh", "\n"}},
      {"CR LF reads as LF", "ab\r\ncd\r\n", 1024, {"ab\n", "cd\n"}},
      {"a lone CR stays in the line", "a\rb\n", 1024, {"a\rb\n"}},
      {"a CR as the last byte stays", "ab\r", 1024, {"ab\r"}},
      {"CR CR LF: the first CR is lone", "a\r\r\nb", 1024, {"a\r\n", "b"}},
      {"CR LF takes one place of the limit", "abc\r\nd", 5, {"abc\n", "d"}},
      {"CR LF still pairs across a full read", "abcd\r\nx", 5, {"abcd", "\n", "x"}},
      {"0x1A ends the input inside a line",
       "ab\x1A"
       "cd\nef\n",
       1024,
       {"ab"}},
      {"0x1A at the start of a line",
       "ab\n\x1A"
       "cd\n",
       1024,
       {"ab\n"}},
      {"0x1A as the first byte",
       "\x1A"
       "ab\n",
       1024,
       {}},
      {"a CR before 0x1A stays",
       "ab\r\x1A"
       "\n",
       1024,
       {"ab\r"}},
      {"NUL bytes belong to the line", "a\0b\n\0\n"s, 1024, {"a\0b\n"s, "\0\n"s}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const auto reads = ReadAll(dir, c.content, c.size);
    EXPECT_EQ(reads, c.reads) << c.what << ": got " << Shown(reads);
  }
}

// The same line ends with plenty of input after them, as in the middle of a file, where the reader
// finds a line feed within its limit without filling its block: every outcome of that short way.
TEST(TextFileReader, LineEndsWithMoreInputBehind) {
  using namespace std::string_literals;
  std::string more;
  for (int i = 0; i < 300; ++i) more += "0123456789abcdef\n";
  const std::vector<std::string> more_reads(300, "0123456789abcdef\n");
  const std::string a1021(1021, 'a'), b1022(1022, 'b'), c1023(1023, 'c'), d1030(1030, 'd');
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> reads;  // then the lines of `more`, unless the input ended
    bool ended;
  };
  const Case cases[] = {
      {"lines of every length near a word",
       "\nx\nxy\n1234567\n12345678\n123456789\n",
       {"\n", "x\n", "xy\n", "1234567\n", "12345678\n", "123456789\n"},
       false},
      {"lines of every length near a search's 32 bytes",
       [] {
         std::string lines;
         for (const std::size_t n : {15, 16, 30, 31, 32, 33, 63, 64}) lines += std::string(n, 'n') + "\n";
         return lines;
       }(),
       [] {
         std::vector<std::string> lines;
         for (const std::size_t n : {15, 16, 30, 31, 32, 33, 63, 64}) lines.push_back(std::string(n, 'n') + "\n");
         return lines;
       }(),
       false},
      {"CR LF reads as LF", "ab\r\ncd\r\n\r\n", {"ab\n", "cd\n", "\n"}, false},
      {"a lone CR stays", "a\rb\n\r\rx\n", {"a\rb\n", "\r\rx\n"}, false},
      {"CR CR LF", "a\r\r\nb\n", {"a\r\n", "b\n"}, false},
      {"NUL bytes belong to the line", "a\0b\n\0\n"s, {"a\0b\n"s, "\0\n"s}, false},
      {"0x1A ends the input inside a line",
       "ab\x1A"
       "cd\nef\n",
       {"ab"},
       true},
      {"0x1A right before the line feed", "ab\x1A\n", {"ab"}, true},
      {"0x1A at the start of a line",
       "ab\n\x1A"
       "cd\n",
       {"ab\n"},
       true},
      {"a CR before 0x1A stays", "ab\r\x1A\n", {"ab\r"}, true},
      {"0x1A after many lines taken the short way",
       more + "ab\x1A"
              "cd\n",
       [&] {
         std::vector<std::string> reads = more_reads;
         reads.push_back("ab");
         return reads;
       }(),
       true},
      {"1022 bytes and a line feed: one read", a1021 + "x\n", {a1021 + "x\n"}, false},
      {"1023 bytes and a line feed: two reads", c1023 + "\n", {c1023, "\n"}, false},
      {"1022 bytes and CR LF: one read", b1022 + "\r\n", {b1022 + "\n"}, false},
      {"a long line in pieces", d1030 + "\n", {d1030.substr(0, 1023), d1030.substr(1023) + "\n"}, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.reads;
    if (!c.ended) expected.insert(expected.end(), more_reads.begin(), more_reads.end());
    const auto reads = ReadAll(dir, c.content + more, 1024);
    EXPECT_EQ(reads, expected) << c.what << ": got " << Shown(reads).substr(0, 400);
  }
}

TEST(TextFileReader, ReadsOfTheBatchSizeSplitLongLines) {
  // 1023 bytes a read: a 1023-byte line with its LF is two reads, a 1022-byte one is one.
  TempDir dir;
  const std::string a(1022, 'a'), b(1023, 'b'), c(1500, 'c');
  const auto reads = ReadAll(dir, a + "\n" + b + "\n" + a + "\r\n" + c + "\n", 1024);
  const std::vector<std::string> expected = {a + "\n", b, "\n", a + "\n", c.substr(0, 1023), c.substr(1023) + "\n"};
  EXPECT_EQ(reads, expected);
}

struct BoundaryCase {
  const char* what;
  std::size_t at;        // offset of the first special byte
  std::string special;   // bytes placed there, followed by "tail\n" unless they end the file
  std::string expected;  // what the reads give for them, followed by "tail\n" unless the input ended
  bool last_in_file;
  bool ended;
};

TEST(TextFileReader, LineEndsAtTheBlockBoundary) {
  const BoundaryCase cases[] = {
      {"CR last byte of a block, LF first of the next", kBlock - 1, "\r\n", "\n", false, false},
      {"CR LF inside the first block", kBlock - 2, "\r\n", "\n", false, false},
      {"CR LF at the start of the second block", kBlock, "\r\n", "\n", false, false},
      {"a lone CR last byte of a block", kBlock - 1, "\rz\n", "\rz\n", false, false},
      {"CR last byte of a block, then CR LF", kBlock - 1, "\r\r\n", "\r\n", false, false},
      {"0x1A first byte of the second block", kBlock, "\x1A", "", false, true},
      {"0x1A last byte of a block", kBlock - 1, "\x1A", "", false, true},
      {"CR last byte of a block and of the file", kBlock - 1, "\r", "\r", true, true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // Lines of 99 'a' and a LF up to the offset (the last one cut short).
    std::string before;
    while (before.size() < c.at) before += std::string(99, 'a') + "\n";
    before.resize(c.at);
    const std::string tail = c.last_in_file ? "" : "tail\n";
    const auto reads = ReadAll(dir, before + c.special + tail, 1024);
    EXPECT_EQ(Visible(Joined(reads)), Visible(before + c.expected + (c.ended ? "" : tail))) << c.what;
    for (std::size_t i = 0; i + 1 < reads.size(); ++i) {
      const std::string& r = reads[i];
      EXPECT_TRUE(r.back() == '\n' || r.size() == 1023) << c.what << ": read " << i << " is " << Visible(r);
    }
  }
}

// A pipe or a terminal hands over what it has, not what was asked for: every read here returns at most
// `g_read_most` bytes. With 1023, the first read ends exactly in the CR of a CR LF, whose LF the
// reader must fetch before it can tell a line end from a lone CR.
std::size_t g_read_most = 0;
ssize_t ShortRead(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, std::min(size, g_read_most)); }

TEST(TextFileReader, ShortReadsEndingInTheCrOfACrLf) {
  const std::string a(1022, 'a'), b(1021, 'b');
  const std::string content = a + "\r\n" + b + "\r\n\r\n" + "x\r";
  const std::vector<std::string> expected = {a + "\n", b + "\n", "\n", "x\r"};
  TempDir dir;
  const TextFileCalls saved = CurrentTextFileCalls();
  for (const std::size_t most :
       {std::size_t{1}, std::size_t{2}, std::size_t{1022}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025}}) {
    g_read_most = most;
    CurrentTextFileCalls().read = ShortRead;
    const auto reads = ReadAll(dir, content, 1024);
    CurrentTextFileCalls() = saved;
    EXPECT_EQ(reads, expected) << "reads of at most " << most << " bytes: got " << Shown(reads);
  }
}

TEST(TextFileReader, OpenRefusesMissingFilesAndFolders) {
  TempDir dir;
  TextFileReader reader;
  EXPECT_FALSE(reader.Open((dir / "missing.txt").c_str()));
  EXPECT_FALSE(reader.Open(dir.path().c_str()));
}

TEST(TextFileReader, ReopeningStartsAfresh) {
  // One reader serves run after run; the end of one file must not carry into the next.
  TempDir dir;
  WriteBytes(dir / "a.txt", "1\n\x1A");
  WriteBytes(dir / "b.txt", "2\n3\n");
  TextFileReader reader;
  char buffer[16];
  ASSERT_TRUE(reader.Open((dir / "a.txt").c_str()));
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 2u);
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u);
  reader.Close();
  ASSERT_TRUE(reader.Open((dir / "b.txt").c_str()));
  ASSERT_EQ(reader.ReadLine(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "2\n");
  ASSERT_EQ(reader.ReadLine(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "3\n");
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Writing

TEST(TextFileWriter, EveryLineFeedGoesOutAsCrLf) {
  using namespace std::string_literals;
  struct Case {
    std::string written;
    std::string file;
  } const cases[] = {
      {"a\nb\n", "a\r\nb\r\n"}, {"no line end", "no line end"}, {"a\rb", "a\rb"},  // a CR alone is written as it is
      {"a\r\n", "a\r\r\n"},  // so is one before a LF, which still gains its own
      {"\n\n", "\r\n\r\n"},     {"x\0y\n"s, "x\0y\r\n"s},       {"", ""},
  };
  TempDir dir;
  const auto path = dir / "out.txt";
  for (const auto& c : cases) {
    TextFileWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    writer.Write(c.written);
    writer.Close();
    EXPECT_EQ(Visible(ReadBytes(path)), Visible(c.file)) << Visible(c.written);
  }
}

TEST(TextFileWriter, LargeOutputCrossesItsBuffer) {
  TempDir dir;
  const auto path = dir / "out.txt";
  {
    TextFileWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    // One write that doubles to far more than a block, then many small ones.
    writer.Write(std::string(100000, '\n'));
    for (int i = 0; i < 30000; ++i) writer.Write("xy\n");
    // No Close: leaving the scope must still write everything.
  }
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "\r\n";
  for (int i = 0; i < 30000; ++i) expected += "xy\r\n";
  const std::string file = ReadBytes(path);
  ASSERT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected);
}

// The room the batch run formats its lines into: a block at most, taken as it stands, flushed when
// it runs out, and none at all once a write has failed (a full disk here).
ssize_t FullDisk(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

TEST(TextFileWriter, ReservedRoomUntilAWriteFails) {
  constexpr std::size_t kWriteBlock = TextFileWriter::kBlockSize;
  TempDir dir;
  const auto path = dir / "out.txt";
  {
    TextFileWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    EXPECT_EQ(writer.Reserve(kWriteBlock + 1), nullptr) << "more than a block";
    char* room = writer.Reserve(kWriteBlock);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "ab\n", 3);  // taken as it stands: no CR added
    writer.Commit(room + 3);
    // The next room does not fit beside those bytes: they go out first, and the room starts afresh.
    room = writer.Reserve(kWriteBlock - 2);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "cd", 2);
    writer.Commit(room + 2);
    EXPECT_EQ(writer.Written(), 3u);
    EXPECT_TRUE(writer.Close());
  }
  EXPECT_EQ(ReadBytes(path), "ab\ncd");

  const TextFileCalls saved = CurrentTextFileCalls();
  CurrentTextFileCalls().write = FullDisk;
  TextFileWriter writer;
  ASSERT_TRUE(writer.Create(path.c_str()));
  char* room = writer.Reserve(100);
  ASSERT_NE(room, nullptr);
  writer.Commit(room + 100);
  EXPECT_EQ(writer.Reserve(kWriteBlock), nullptr) << "the flush that makes the room fails";
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
    EXPECT_EQ(writer.Reserve(most), nullptr) << most << " bytes after the failure";
  }
  EXPECT_FALSE(writer.Write("x"));
  EXPECT_EQ(writer.Error(), ENOSPC);
  EXPECT_FALSE(writer.Close());
  CurrentTextFileCalls() = saved;
}

TEST(TextFileWriter, CreateEmptiesAnExistingFileAndFailsWithoutItsFolder) {
  TempDir dir;
  const auto path = dir / "out.txt";
  WriteBytes(path, "old contents\n");
  TextFileWriter writer;
  ASSERT_TRUE(writer.Create(path.c_str()));
  writer.Close();
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_FALSE(writer.Create((dir / "missing" / "out.txt").c_str()));
  EXPECT_FALSE(writer.Create(dir.path().c_str()));
}

// ---------------------------------------------------------------------------------------------------
// What can be opened

TEST(TextFileReader, OpensFilesDevicesAndNamedPipesButNotFoldersOrSockets) {
  TempDir dir;
  char buffer[64];

  // A named pipe: read as its writer writes, to the writer's end.
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "1\r\n2\n"; });
  TextFileReader piped;
  ASSERT_TRUE(piped.Open(fifo.c_str()));
  EXPECT_EQ(piped.Size(), 0u) << "a pipe has no size to show progress against";
  std::vector<std::string> reads;
  for (std::size_t got; (got = piped.ReadLine(buffer, sizeof buffer)) != 0;) reads.emplace_back(buffer, got);
  writer.join();
  EXPECT_EQ(reads, (std::vector<std::string>{"1\n", "2\n"}));
  EXPECT_FALSE(piped.Failed());

  // A device.
  TextFileReader device;
  ASSERT_TRUE(device.Open("/dev/null"));
  EXPECT_EQ(device.ReadLine(buffer, sizeof buffer), 0u);
  EXPECT_FALSE(device.Failed());

  // A folder, a socket and a missing file are refused, each with its reason.
  const auto socket_path = dir / "socket";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const struct {
    const char* what;
    std::string path;
    int error;
  } refused[] = {
      {"a folder", dir.path().string(), EISDIR},
      {"a socket", socket_path.string(), ENXIO},
      {"missing", (dir / "missing").string(), ENOENT},
  };
  for (const auto& r : refused) {
    TextFileReader reader;
    EXPECT_FALSE(reader.Open(r.path.c_str())) << r.what;
    EXPECT_FALSE(reader.IsOpen()) << r.what;
    EXPECT_EQ(reader.Error(), r.error) << r.what;
  }
  ::close(sock);
}

// The same-file test on status records: a real file's, and copies of it that differ in one field.
// Inode numbers repeat from one file system to the next, so the same inode on another device is
// another file.
TEST(SameFile, DeviceAndInodeBothCount) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "1\n");
  struct stat file {};
  ASSERT_EQ(::stat((dir / "in.txt").c_str(), &file), 0);
  struct stat other_device = file, other_inode = file, pipe = file;
  other_device.st_dev ^= 1;
  other_inode.st_ino ^= 1;
  pipe.st_mode = S_IFIFO | 0600;
  const struct {
    const char* what;
    const struct stat& a;
    const struct stat& b;
    bool one_file;
    bool one_regular_file;
  } cases[] = {
      {"itself", file, file, true, true},
      {"the same inode on another device", file, other_device, false, false},
      {"another inode on the same device", file, other_inode, false, false},
      {"a pipe and itself", pipe, pipe, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneFile(c.a, c.b), c.one_file) << c.what;
    EXPECT_EQ(OneFile(c.b, c.a), c.one_file) << c.what;
    EXPECT_EQ(OneRegularFile(c.a, c.b), c.one_regular_file) << c.what;
  }
}

}  // namespace
}  // namespace quorvel::platform
