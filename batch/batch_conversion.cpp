#include "batch/batch_conversion.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/conversions.h"
#include "platform/services.h"
#include "platform/text_file.h"

namespace quorvel {
namespace {

// A read takes at most this many bytes, stopping after a line feed; a longer line arrives in pieces.
constexpr std::size_t kReadSize = 1024;  // including the terminator
constexpr std::size_t kLineBufferSize = 2048;
// The longest output line: token, separators, two 823-byte fixed texts and a pattern.
constexpr std::size_t kMaxOutputLine = 16 + 3 + kMaxFixedText + 3 + 8 + 3 + kMaxFixedText + 1;
static_assert(kMaxOutputLine <= kLineBufferSize);

constexpr std::string_view kSeparator = ";\t\t";
constexpr std::string_view kRefusedLineText = "\r\n错误的格式或转换的输出格式!!!";
constexpr std::string_view kSameFileText = "\r\n输入文件和输出文件是同一个文件!!!";
constexpr std::string_view kErrorCaption = "错误";

enum class Mode { kFloatToHex, kSingleHexToFloat, kDoubleHexToFloat };

// The routine's working storage: static, so a run of any length needs no allocation per line.
struct Storage {
  char line[kLineBufferSize];
  char output[kLineBufferSize];
  platform::TextFileReader input;
  platform::TextFileWriter output_file;
};

Storage& WorkingStorage() {
  static Storage storage;
  return storage;
}

// Diagnostics collect here and reach standard output in blocks: a line per input line adds up.
struct Diagnostics {
  char buffer[std::size_t{1} << 16];
  std::size_t used = 0;
};
Diagnostics diagnostics;

// Hands what was said to standard output, so it stands before anything shown or printed next.
void FlushSaid() {
  std::fwrite(diagnostics.buffer, 1, diagnostics.used, stdout);
  diagnostics.used = 0;
}

void FlushStandardOutput() {
  FlushSaid();
  std::fflush(stdout);
}

void Say(std::string_view text) {
  if (sizeof diagnostics.buffer - diagnostics.used < text.size()) FlushSaid();
  if (text.size() > sizeof diagnostics.buffer) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  std::memcpy(diagnostics.buffer + diagnostics.used, text.data(), text.size());
  diagnostics.used += text.size();
}

void SayLineNumber(Word counter) {
  char text[40] = "read one line :";
  char* end = text + std::strlen(text);
  end = std::to_chars(end, end + 11, static_cast<std::int32_t>(counter)).ptr;
  std::memcpy(end, "...\n", 4);
  Say(std::string_view(text, static_cast<std::size_t>(end + 4 - text)));
}

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The token of a line: its bytes before the first carriage return, line feed or NUL.
std::size_t TokenLength(const char* line) { return std::strcspn(line, "\r\n"); }

// Formats one input line into `out` and returns the end, or nullptr when the line is refused.
// Layouts, fields separated by ";\t\t", hex in lower case:
//   float to hex:        ;  fixed(d)  ;  %08x%08x of d  ;  %08x of the single  ;
//   single hex to float: token  ;  fixed(widened single)
//   double hex to float: token  ;  fixed(d)  ;  %08x of the single  ;  fixed(d)
char* ConvertLine(Mode mode, const char* line, Count decimals, char* out) {
  const std::string_view uncut(line);  // a C string: a NUL ends it
  switch (mode) {
    case Mode::kFloatToHex: {
      const DecimalPatterns p = PatternsOfDecimal(uncut);
      out = Append(out, kSeparator);
      out = FormatFixedTo(out, p.value, decimals);
      out = Append(out, kSeparator);
      out = FormatHex8To(out, p.double_bits.high, false);
      out = FormatHex8To(out, p.double_bits.low, false);
      out = Append(out, kSeparator);
      out = FormatHex8To(out, p.single_bits, false);
      return Append(out, ";\n");
    }
    case Mode::kSingleHexToFloat: {
      const double value = ValueOfSingleHex(uncut);
      out = Append(out, uncut.substr(0, TokenLength(line)));
      out = Append(out, kSeparator);
      out = FormatFixedTo(out, value, decimals);
      return Append(out, "\n");
    }
    case Mode::kDoubleHexToFloat: {
      const std::size_t length = TokenLength(line);
      const std::optional<double> value = ValueOfDoubleHex(uncut, length);
      if (!value) return nullptr;
      out = Append(out, uncut.substr(0, length));
      out = Append(out, kSeparator);
      char* fixed = out;
      out = FormatFixedTo(out, *value, decimals);
      const std::string_view fixed_text(fixed, static_cast<std::size_t>(out - fixed));
      out = Append(out, kSeparator);
      out = FormatHex8To(out, SingleToBits(NarrowToSingle(*value)), false);
      out = Append(out, kSeparator);
      out = Append(out, fixed_text);
      return Append(out, "\n");
    }
  }
  return nullptr;
}

}  // namespace

int RunBatchConversion(int argc, const char* const* argv) {
  Say("Welcome to use this tool,support by Tavrenko!\n");
  if (argc < 6) {
    Say("err input\n");
    FlushStandardOutput();
    return 1;
  }
  // The slots are read once, before any file is opened.
  const bool hex_to_float = std::strcmp(argv[1], "1") == 0;
  const Count decimals = ParseCount(argv[4]);
  const bool double_precision = std::strcmp(argv[5], "1") == 0;
  const Mode mode = !hex_to_float      ? Mode::kFloatToHex
                    : double_precision ? Mode::kDoubleHexToFloat
                                       : Mode::kSingleHexToFloat;
  const char* const input_path = argv[2];
  const char* const output_path = argv[3];

  // Creating the output empties it: refuse before that when it is the input itself.
  if (platform::IsSameFile(input_path, output_path)) {
    Say("input and output are the same file\n");
    FlushStandardOutput();
    platform::MessageBox(nullptr, kSameFileText, kErrorCaption, platform::kMbOk);
    return 1;
  }

  Storage& s = WorkingStorage();
  if (!s.output_file.Create(output_path)) {
    Say("create output file failed\n");
    FlushStandardOutput();
    return 1;
  }
  if (!s.input.Open(input_path)) {
    Say("open input file failed\n");
    s.output_file.Close();
    FlushStandardOutput();
    return 1;
  }

  Word counter = 0;
  while (s.input.ReadLine(s.line, kReadSize) != 0) {
    if (s.line[0] == ';') {
      FlushSaid();
      platform::MessageBox(nullptr, kRefusedLineText, kErrorCaption, platform::kMbOk);
      s.input.Close();
      s.output_file.Close();
      return 0;
    }
    SayLineNumber(++counter);
    const char* end = ConvertLine(mode, s.line, decimals, s.output);
    if (end == nullptr) {
      Say("Error double float Hex In:");
      Say(s.line);
      Say("\n");
      s.input.Close();
      s.output_file.Close();
      FlushStandardOutput();
      return 1;
    }
    s.output_file.Write(std::string_view(s.output, static_cast<std::size_t>(end - s.output)));
  }
  s.input.Close();
  s.output_file.Close();
  Say("input a char to exit\n");
  FlushSaid();  // into the stream's own buffer; the stream is not flushed on this path
  return 0;
}

}  // namespace quorvel
