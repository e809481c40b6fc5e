#include "batch/batch_job.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "batch/second_stage.h"
#include "batch/streaming_store.h"
#include "core/byte_scans.h"
#include "core/conversions.h"
#include "platform/processors.h"
#include "platform/text_file.h"

namespace quorvel {
namespace {

// A read takes at most this many bytes, stopping after a line feed; a longer line arrives in pieces.
constexpr std::size_t kReadLimit = 1023;
// The room a line is formatted into. A fixed-point text is written into kMaxNumberText bytes, some of
// them scratch past its end, so each layout needs the offset of its formatted field plus that much:
//   single hex to float: a token of up to 1023 bytes, a separator, the fixed text, CR LF;
//   double hex to float: a token of up to 16 bytes, a separator, the fixed text, then (copies, within
//     the text's own room) a separator, the pattern, a separator, the fixed text again and CR LF;
//   float to hex: a separator, the fixed text, then separators and 24 hex digits within its room.
constexpr std::size_t kLongestToken = kReadLimit;
constexpr std::size_t kOutputRoom = kLongestToken + 3 + kMaxNumberText + 2;
static_assert(16 + 3 + kMaxFixedText + 3 + 8 + 3 + kMaxFixedText + 2 <= kOutputRoom);
static_assert(3 + kMaxNumberText + 3 + 16 + 3 + 8 + 3 <= kOutputRoom);

constexpr std::string_view kSeparator = ";\t\t";

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The same for a text of at most four bytes, written as one four-byte store: the bytes after the text
// are scratch, which the next field overwrites or which lies within the line's room (the layouts'
// checks below count four bytes for each such text).
struct ShortText {
  std::uint32_t bytes;  // the text's bytes as they stand in memory, zeros after them
  std::size_t size;
  consteval ShortText(std::string_view text) : bytes(0), size(text.size()) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes |= std::uint32_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
  }
};
char* AppendShort(char* out, ShortText text) {
  std::memcpy(out, &text.bytes, sizeof text.bytes);
  return out + text.size;
}
static_assert(3 + kMaxNumberText + 4 + 16 + 4 + 8 + 4 <= kOutputRoom);
static_assert(16 + 4 + kMaxFixedText + 4 + 8 + 4 + kMaxFixedText + 4 <= kOutputRoom);

// The token of a line: its bytes before the first carriage return, line feed or NUL. A line feed can
// only be its last byte; the other two are looked for eight bytes at a time, a byte being zero after
// the subtraction exactly when it is the one looked for (the lowest such flag is exact).
std::size_t TokenLength(std::string_view line) {
  std::size_t n = line.size();
  if (n != 0 && line[n - 1] == '\n') --n;
  const char* const p = line.data();
  std::size_t i = 0;
  for (; n - i >= 8; i += 8) {
    const std::uint64_t v = detail::LoadEight(p + i);
    const std::uint64_t found = detail::ZeroBytes(v) | detail::ZeroBytes(v ^ detail::kEachByte * '\r');
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
  }
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\0') return i;
  }
  return n;
}

// Lines as the reader hands them out have kLineSlack readable bytes past their end, and the output
// has room for a token of kLongestToken bytes: a token this short is copied as one block.
constexpr std::size_t kShortToken = 16;
static_assert(kShortToken <= platform::TextFileReader::kLineSlack && kShortToken <= kLongestToken);
char* AppendToken(char* out, std::string_view line, std::size_t length) {
  if (length > kShortToken) return Append(out, line.substr(0, length));
  std::memcpy(out, line.data(), kShortToken);
  return out + length;
}

// The double-precision layout copies its fixed text once more; one this short goes as one block,
// read whole before it is written (the block it is read from may reach into the one it is written to). The copy lands at most
// 16 + 3 + kShortFixed + 3 + 8 + 3 bytes into the line's room and reads no further than it.
constexpr std::size_t kShortFixed = 32;
static_assert(16 + 3 + kShortFixed + 3 + 8 + 3 + kShortFixed <= kOutputRoom);

// The value of a decimal line as the reader hands it out. A line with its line feed has the reader's
// slack after it, which the line parse may read.
[[gnu::always_inline]] inline double ParseDecimalOfLine(std::string_view uncut) {
  static_assert(platform::TextFileReader::kLineSlack >= 8);
  return uncut.back() == '\n' ? ParseDecimalLine(uncut) : ParseDecimal(uncut);
}

// Formats the line of a decimal value into `out`, CR LF included, and returns the end. Fields are
// separated by ";\t\t", hex in lower case.
[[gnu::always_inline]] inline char* FormatPatternsLine(const DecimalPatterns p, Count decimals, char* out) {
  out = AppendShort(out, kSeparator);
  out = FormatFixedTo(out, p.value, decimals);
  out = AppendShort(out, kSeparator);
  // The separator between the patterns goes first: its fourth byte is where the single's begin.
  char* const double_hex = out;
  out = AppendShort(double_hex + 16, kSeparator);
  out = FormatHex16And8To(double_hex, p.double_bits.pattern(), out, p.single_bits, false);
  return AppendShort(out, std::string_view(";\r\n"));
}

// Formats the line of a hex pattern into `out`, CR LF included, and returns the end: its token, the
// first `token` bytes of `line` (readable for kShortToken bytes), and the fields of its value. Fields
// are separated by ";\t\t", hex in lower case.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline char* FormatPatternLine(std::string_view line, std::size_t token, double value,
                                                      Count decimals, char* out) {
  out = AppendToken(out, line, token);
  out = AppendShort(out, kSeparator);  // the fixed text follows
  if constexpr (kDirection == BatchDirection::kSingleHexToFloat) {
    out = FormatFixedTo(out, value, decimals);
    return Append(out, "\r\n");
  } else {
    char* const fixed = out;
    out = FormatFixedTo(out, value, decimals);
    const auto fixed_length = static_cast<std::size_t>(out - fixed);
    out = AppendShort(out, kSeparator);
    out = FormatHex8To(out, SingleToBits(NarrowToSingle(value)), false);
    out = AppendShort(out, kSeparator);
    if (fixed_length <= kShortFixed) {
      char block[kShortFixed];
      std::memcpy(block, fixed, kShortFixed);
      std::memcpy(out, block, kShortFixed);
      out += fixed_length;
    } else {
      out = Append(out, std::string_view(fixed, fixed_length));
    }
    return AppendShort(out, std::string_view("\r\n"));
  }
}

// A line of hex patterns in its usual shape: the pattern's digits, 8 in single precision and 16 in
// double, and a line feed.
template <BatchDirection kDirection>
constexpr std::size_t kPatternDigits = kDirection == BatchDirection::kSingleHexToFloat ? 8 : 16;
struct PatternLine {
  char digits[kShortToken];  // as read; the first kPatternDigits are the line's token
  double value;
};
// The digits and the value of a line of the usual shape; nullopt for any other line. `uncut` is a
// line as the reader hands it out, readable for kShortToken bytes.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline std::optional<PatternLine> UsualPatternLine(std::string_view uncut) {
  constexpr std::size_t kDigits = kPatternDigits<kDirection>;
  if (uncut.size() != kDigits + 1 || uncut[kDigits] != '\n') return std::nullopt;
  PatternLine line;
  std::memcpy(line.digits, uncut.data(), kShortToken);
  if constexpr (kDirection == BatchDirection::kSingleHexToFloat) {
    // The word that ParseHex32 reads from the line.
    const std::optional<Word> word = detail::EightHexDigits(detail::LoadEight(uncut.data()));
    if (!word) return std::nullopt;
    line.value = WidenToDouble(BitsToSingle(*word));
  } else {
    // The pattern that ValueOfDoubleHex reads from the digits (a high and a low word of eight).
    const std::optional<std::uint64_t> pattern = detail::SixteenHexDigits(uncut.data());
    if (!pattern) return std::nullopt;
    line.value = std::bit_cast<double>(*pattern);
  }
  return line;
}

// Formats one input line into `out`, CR LF included, and returns the end; nullptr when a
// double-precision token is too long. The line may hold NUL bytes: every parse stops at the first, as
// at any byte outside its grammar, and the token ends there. `uncut` is a line as the reader hands it
// out.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline char* ConvertLine(std::string_view uncut, Count decimals, char* out) {
  if constexpr (kDirection == BatchDirection::kFloatToHex) {
    return FormatPatternsLine(PatternsOfValue(ParseDecimalOfLine(uncut)), decimals, out);
  } else {
    if (const std::optional<PatternLine> usual = UsualPatternLine<kDirection>(uncut)) {
      return FormatPatternLine<kDirection>(uncut, kPatternDigits<kDirection>, usual->value, decimals, out);
    }
    // Any other line: the parse reads the uncut line and stops at the token's end by itself.
    const std::size_t token = TokenLength(uncut);
    if constexpr (kDirection == BatchDirection::kSingleHexToFloat) {
      return FormatPatternLine<kDirection>(uncut, token, ValueOfSingleHex(uncut), decimals, out);
    } else {
      const std::optional<double> value = ValueOfDoubleHex(uncut, token);
      if (!value) return nullptr;
      return FormatPatternLine<kDirection>(uncut, token, *value, decimals, out);
    }
  }
}

// One run's working storage. The output is declared first so that it is closed last: on every way out
// the input is closed first, then the output.
struct Run {
  // On lines of their own: in two stages the output is another thread's while the input is read.
  alignas(64) platform::TextFileWriter output;
  alignas(64) platform::TextFileReader input;
  BatchOutcome outcome;

  BatchOutcome Stop(BatchStatus status, int system_error = 0) {
    outcome.status = status;
    outcome.system_error = system_error;
    return outcome;
  }

  // Ends a run whose output is open: the input is closed, then the output, whose lines stay. A write
  // that fails at the end outweighs why the run ended, since the lines before it are not all there.
  [[gnu::noinline]] BatchOutcome Finish(BatchStatus status, int system_error = 0) {
    input.Close();
    const bool closed = output.Close();
    outcome.output_bytes = output.Written();
    if (!closed && status != BatchStatus::kReadFailed) return Stop(BatchStatus::kWriteFailed, output.Error());
    return Stop(status, system_error);
  }
};

// Step 3 of a run a line at a time: converts `line`, line `number`, and every line after it, one loop
// for each direction, and for each a loop for a count of decimals from 0 to kMaxDecimals, which the
// fixed-point printer then takes as it stands on every line.
template <BatchDirection kDirection, bool kPlainDecimals>
[[gnu::flatten]] BatchOutcome ConvertLines(Run& run, BatchListener& listener, std::string_view line, Count decimals,
                                           std::uint64_t number) {
  // The lines go into the output's block one after another, and are committed when the next might not
  // fit or the run stops: the block is written where a Reserve for each line would have written it.
  // Room for nothing needs no write, so none has failed here.
  char* out = run.output.Reserve(0);
  const char* const last_start = run.output.RoomEnd() - kOutputRoom;
  // Line `number` is converted, or not, when the run stops: the count of converted lines is set then.
  const auto stop = [&run, &out](std::uint64_t converted, BatchStatus status, int system_error = 0) {
    if (out != nullptr) run.output.Commit(out);
    run.outcome.lines_converted = converted;
    return run.Finish(status, system_error);
  };
  if (out == nullptr) return stop(number - 1, BatchStatus::kWriteFailed);
  for (; !line.empty(); ++number) {
    if constexpr (kPlainDecimals) {
      if (decimals < 0 || decimals > kMaxDecimals) __builtin_unreachable();
    }
    if (line[0] == ';') return stop(number - 1, BatchStatus::kRefusedLine);
    if (!listener.OnLine(number, run.input.Position())) return stop(number - 1, BatchStatus::kStopped);
    if (out > last_start) {
      run.output.Commit(out);
      out = run.output.Reserve(kOutputRoom);
      if (out == nullptr) return stop(number - 1, BatchStatus::kWriteFailed);
    }
    char* const end = ConvertLine<kDirection>(line, decimals, out);
    if (end == nullptr) {
      // The line as a C string would show it: up to a NUL.
      listener.OnDoubleTokenTooLong(line.substr(0, line.find('\0')));
      return stop(number - 1, BatchStatus::kDoubleTokenTooLong);
    }
    out = end;

    line = run.input.NextLine(kReadLimit);
    if (line.empty() && run.input.Failed()) return stop(number, BatchStatus::kReadFailed, run.input.Error());
  }
  return stop(number - 1, BatchStatus::kDone);
}

// Step 3 in two stages, a batch of lines at a time: this thread reads, reports and parses a batch
// while a second thread formats and writes the batch before (or, where no thread can be had, this
// thread does both in turn). Most of a line's time goes to its fixed-point text, and in float to hex
// to a decimal parse whose digit runs vary in length from line to line (their loops' exits go
// mispredicted): the two stages split the work about evenly. Lines of hex
// patterns take this way while they have their usual shape; at the first that has not, ConvertLines
// takes over for the rest of the input. The listener hears from this thread only, and the output
// bytes, the count of converted lines and the status are those of a line at a time; only the progress
// runs ahead of a failing write, by up to two batches.
constexpr std::size_t kBatchLines = 4096;
// What a line is parsed into: the decimal parse's value, or the usual line of a hex pattern.
template <BatchDirection kDirection>
using Parsed = std::conditional_t<kDirection == BatchDirection::kFloatToHex, double, PatternLine>;
template <BatchDirection kDirection>
struct ParsedLines {
  std::uint64_t first_number = 1;
  std::size_t size = 0;
  Parsed<kDirection> lines[kBatchLines];
};

// Formats a batch into the output. False at the first line that finds the output failed, whose
// number then goes to `failed_line`.
template <BatchDirection kDirection, bool kPlainDecimals>
[[gnu::flatten]] bool FormatParsedLines(platform::TextFileWriter& output, const ParsedLines<kDirection>& batch,
                                        Count decimals, std::uint64_t& failed_line) {
  if constexpr (kPlainDecimals) {
    if (decimals < 0 || decimals > kMaxDecimals) __builtin_unreachable();
  }
  const Parsed<kDirection>* parsed = batch.lines;
  const Parsed<kDirection>* const end = parsed + batch.size;
  while (parsed != end) {
    char* out = output.Reserve(kOutputRoom);
    if (out == nullptr) {
      failed_line = batch.first_number + static_cast<std::uint64_t>(parsed - batch.lines);
      return false;
    }
    // No line takes more than kOutputRoom bytes: as many lines as are sure to fit go in without a look
    // at the room, which is then looked at again. Once it is short of kOutputRoom, the block is
    // written, at the line where a Reserve for each line would have written it.
    std::size_t fit;
    while ((fit = std::min(static_cast<std::size_t>(end - parsed),
                           static_cast<std::size_t>(output.RoomEnd() - out) / kOutputRoom)) != 0) {
      for (const Parsed<kDirection>* const stop = parsed + fit; parsed != stop; ++parsed) {
        if constexpr (kDirection == BatchDirection::kFloatToHex) {
          out = FormatPatternsLine(PatternsOfValue(*parsed), decimals, out);
        } else {
          out = FormatPatternLine<kDirection>(std::string_view(parsed->digits, kShortToken),
                                              kPatternDigits<kDirection>, parsed->value, decimals, out);
        }
      }
    }
    output.Commit(out);
  }
  return true;
}

template <BatchDirection kDirection, bool kPlainDecimals>
[[gnu::flatten]] BatchOutcome ConvertInTwoStages(Run& run, BatchListener& listener, std::string_view line,
                                                 Count decimals) {
  std::uint64_t failed_line = 0;
  const auto format = [&run, decimals, &failed_line](const ParsedLines<kDirection>& lines) {
    return FormatParsedLines<kDirection, kPlainDecimals>(run.output, lines, decimals, failed_line);
  };
  SecondStage<ParsedLines<kDirection>, decltype(format)> stage(format, true);
  const auto batches = std::make_unique_for_overwrite<ParsedLines<kDirection>[]>(2);
  ParsedLines<kDirection>* filling = &batches[0];
  ParsedLines<kDirection>* spare = &batches[1];
  filling->first_number = 1;
  std::size_t filled = 0;

  // Why the reading stops, and with `number` the lines parsed by then.
  BatchStatus status = BatchStatus::kDone;
  int system_error = 0;
  bool handed_on = false;  // line `number` and the rest go to ConvertLines
  std::uint64_t number = 1;
  for (; !line.empty(); ++number) {
    if (line[0] == ';') {
      status = BatchStatus::kRefusedLine;
      break;
    }
    [[maybe_unused]] std::optional<PatternLine> usual;
    if constexpr (kDirection != BatchDirection::kFloatToHex) {
      usual = UsualPatternLine<kDirection>(line);
      if (!usual) {
        handed_on = true;
        break;
      }
    }
    if (!listener.OnLine(number, run.input.Position())) {
      status = BatchStatus::kStopped;
      break;
    }
    // The other thread read this batch's lines two batches ago: plain stores would wait for its copies.
    if constexpr (kDirection == BatchDirection::kFloatToHex) {
      StreamStore(&filling->lines[filled++], ParseDecimalOfLine(line));
    } else {
      StreamStore(&filling->lines[filled++], *usual);
    }
    if (filled == kBatchLines) {
      filling->size = filled;
      StreamFence();
      if (!stage.HandOver(*filling)) break;  // a write failed: the line it failed at says the rest
      std::swap(filling, spare);
      filling->first_number = number + 1;
      filled = 0;
    }

    line = run.input.NextLine(kReadLimit);
    if (line.empty() && run.input.Failed()) {
      status = BatchStatus::kReadFailed;
      system_error = run.input.Error();
      ++number;
      break;
    }
  }
  filling->size = filled;
  // The lines parsed go out in order, up to the first that finds the output failed.
  const bool written = stage.Finish() && (filled == 0 || format(*filling));
  if constexpr (kDirection != BatchDirection::kFloatToHex) {
    if (written && handed_on) return ConvertLines<kDirection, kPlainDecimals>(run, listener, line, decimals, number);
  }
  if (!written) status = BatchStatus::kWriteFailed;
  run.outcome.lines_converted = written ? number - 1 : failed_line - 1;
  return run.Finish(status, written ? system_error : 0);
}

// Step 3: in two stages where the process may run on two processors; on one they would only take
// turns, their hand-overs and the batch's trip through memory costing more than they gain, so a line
// at a time there.
template <BatchDirection kDirection>
BatchOutcome ConvertAllLines(Run& run, BatchListener& listener, std::string_view line, Count decimals) {
  const bool two_stages = platform::ProcessorsAvailable() > 1;
  if (decimals >= 0 && decimals <= kMaxDecimals) {
    return two_stages ? ConvertInTwoStages<kDirection, true>(run, listener, line, decimals)
                      : ConvertLines<kDirection, true>(run, listener, line, decimals, 1);
  }
  return two_stages ? ConvertInTwoStages<kDirection, false>(run, listener, line, decimals)
                    : ConvertLines<kDirection, false>(run, listener, line, decimals, 1);
}

}  // namespace

BatchOutcome RunBatchJob(const BatchJob& job, BatchListener& listener) {
  Run run;
  // Step 1: the input, and its first line, before anything can empty the output.
  const bool opened = job.input_path ? run.input.Open(job.input_path) : run.input.OpenStandardInput();
  if (!opened) return run.Stop(BatchStatus::kInputNotOpened, run.input.Error());
  if (run.input.IsSameFileAs(STDOUT_FILENO)) listener.OnStandardOutputShared();
  if (job.output_path ? run.input.IsSameFileAs(job.output_path) : run.input.IsSameFileAs(STDOUT_FILENO)) {
    return run.Stop(BatchStatus::kSameFile);
  }
  listener.OnStart(run.input.Size());
  struct EndNotice {
    BatchListener& listener;
    ~EndNotice() { listener.OnEnd(); }
  } end_notice{listener};
  // A line lies in the reader's block until the next is read: nothing is copied.
  std::string_view line = run.input.NextLine(kReadLimit);
  if (line.empty() && run.input.Failed()) return run.Stop(BatchStatus::kReadFailed, run.input.Error());
  if (!line.empty() && line[0] == ';') return run.Stop(BatchStatus::kRefusedLine);

  // Step 2: the output.
  const bool created = job.output_path ? run.output.Create(job.output_path) : run.output.OpenStandardOutput();
  if (!created) return run.Stop(BatchStatus::kOutputNotCreated, run.output.Error());
  run.outcome.output_created = true;
  // Checked on the open file: however its path was spelt, and whatever was there before it was opened.
  if (run.output.IsSameFileAs(STDOUT_FILENO)) listener.OnStandardOutputShared();
  listener.OnOutputCreated();

  // Step 3: the lines, each converted into the output's buffer.
  switch (job.direction) {
    case BatchDirection::kFloatToHex:
      return ConvertAllLines<BatchDirection::kFloatToHex>(run, listener, line, job.decimals);
    case BatchDirection::kSingleHexToFloat:
      return ConvertAllLines<BatchDirection::kSingleHexToFloat>(run, listener, line, job.decimals);
    case BatchDirection::kDoubleHexToFloat:
      return ConvertAllLines<BatchDirection::kDoubleHexToFloat>(run, listener, line, job.decimals);
  }
  return run.Finish(BatchStatus::kDone);
}

}  // namespace quorvel
