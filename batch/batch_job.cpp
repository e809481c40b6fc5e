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
#include "bytes/word_scans.h"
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
    const std::uint64_t v = bytes::LoadEight(p + i);
    const std::uint64_t found = bytes::ZeroBytes(v) | bytes::ZeroBytes(v ^ bytes::kEachByte * '\r');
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
// Appends `token`, whose first kShortToken bytes are readable whatever its length.
char* AppendToken(char* out, std::string_view token) {
  if (token.size() > kShortToken) [[unlikely]] {
    return Append(out, token);
  }
  std::memcpy(out, token.data(), kShortToken);
  return out + token.size();
}

// The double-precision layout copies its fixed text once more; one this short goes as one block, read
// whole before it is written (the block it is read from may reach into the one it is written to). The
// copy lands at most 16 + 3 + kShortFixed + 3 + 8 + 3 bytes into the line's room and reads no further
// than it.
constexpr std::size_t kShortFixed = 32;
static_assert(16 + 3 + kShortFixed + 3 + 8 + 3 + kShortFixed <= kOutputRoom);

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

// Formats the line of a hex pattern into `out`, CR LF included, and returns the end: its token (the
// first kShortToken bytes readable) and the fields of its value. Fields are separated by ";\t\t", hex
// in lower case.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline char* FormatPatternLine(std::string_view token, double value, Count decimals, char* out) {
  out = AppendToken(out, token);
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

// ---------------------------------------------------------------------------------------------------
// Lines as parsed

// A line of hex patterns: its token, the line's bytes before the first carriage return, line feed or
// NUL (the first kShortToken bytes readable, as in the reader's block), and the token's value.
struct PatternLine {
  std::string_view token;
  double value;
};
// What a line is parsed into: the value of a decimal line, or the token and value of a hex pattern.
template <BatchDirection kDirection>
using Parsed = std::conditional_t<kDirection == BatchDirection::kFloatToHex, double, PatternLine>;

// A line of hex patterns in its usual shape: the pattern's digits, 8 in single precision and 16 in
// double, and a line feed.
template <BatchDirection kDirection>
constexpr std::size_t kPatternDigits = kDirection == BatchDirection::kSingleHexToFloat ? 8 : 16;

// Parses a line as the reader hands it out (a line with its line feed has the reader's slack after
// it, which the parses may read). nullopt for a double-precision token that is too long, the one line
// that stops the run.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline std::optional<Parsed<kDirection>> ParseLine(std::string_view uncut) {
  static_assert(platform::TextFileReader::kLineSlack >= kShortToken);
  if constexpr (kDirection == BatchDirection::kFloatToHex) {
    return uncut.back() == '\n' ? ParseDecimalLine(uncut) : ParseDecimal(uncut);
  } else {
    // The usual shape first: the same value as the parse of any line, read in fewer steps. Its
    // optionals are not const: GCC leaves a const one in memory here, its flag stored and read back
    // on every line.
    constexpr std::size_t kDigits = kPatternDigits<kDirection>;
    if constexpr (kDirection == BatchDirection::kSingleHexToFloat) {
      if (std::optional<Word> word = ParseHex32Line(uncut)) {
        return PatternLine{std::string_view(uncut.data(), kDigits), WidenToDouble(BitsToSingle(*word))};
      }
    } else {
      if (std::optional<std::uint64_t> pattern = SplitWideHexLine(uncut)) {
        return PatternLine{std::string_view(uncut.data(), kDigits), std::bit_cast<double>(*pattern)};
      }
    }
    // Any other line, read as a C string would be: the parse stops at the first NUL, as at any byte
    // outside its grammar, and so does the token. The parse reads the uncut line and stops at the
    // token's end by itself.
    const std::string_view token = uncut.substr(0, TokenLength(uncut));
    if constexpr (kDirection == BatchDirection::kSingleHexToFloat) {
      return PatternLine{token, ValueOfSingleHex(uncut)};
    } else {
      const std::optional<double> value = ValueOfDoubleHex(uncut, token.size());
      if (!value) return std::nullopt;
      return PatternLine{token, *value};
    }
  }
}

// Formats a parsed line into `out`, CR LF included, and returns the end.
template <BatchDirection kDirection>
[[gnu::always_inline]] inline char* FormatLine(const Parsed<kDirection>& line, Count decimals, char* out) {
  if constexpr (kDirection == BatchDirection::kFloatToHex) {
    return FormatPatternsLine(PatternsOfValue(line), decimals, out);
  } else {
    return FormatPatternLine<kDirection>(line.token, line.value, decimals, out);
  }
}

// ---------------------------------------------------------------------------------------------------
// Where the parsed lines go: a sink, made for the run as Sink(output, decimals). If it is Ready(), the
// loop below calls, for each line in order from 1, Admit(number) before the line is parsed and
// Put(number, line) after, then End() once after the last line. Admit and Put are false once the
// output has failed: no line comes after that. End returns the number of the first line the output
// failed at, or 0 when every line put reached the writer. A line is converted once it is in the
// writer's block: when the block then fails to be written, the lines in it count as converted, and
// the line that found it failed does not.

// Formats each line into the output's block as it comes. The lines go in one after another and are
// committed when the next might not fit or the run stops: the block is written where a Reserve for
// each line would have written it, before the line is parsed, so that no parsed value waits across
// the write.
template <BatchDirection kDirection_, bool kPlainDecimals>
class FormatNow {
 public:
  static constexpr BatchDirection kDirection = kDirection_;

  FormatNow(platform::TextFileWriter& output, Count decimals)
      : output_(output), out_(output.Reserve(0)), last_start_(output.RoomEnd() - kOutputRoom), decimals_(decimals) {
    if (out_ == nullptr) failed_ = 1;
  }
  // Room for nothing needs no write, so none has failed before the first line.
  bool Ready() const { return failed_ == 0; }

  [[gnu::always_inline]] bool Admit(std::uint64_t number) {
    if (out_ > last_start_) [[unlikely]] {
      output_.Commit(out_);
      out_ = output_.Reserve(kOutputRoom);
      if (out_ == nullptr) {
        failed_ = number;
        return false;
      }
    }
    return true;
  }

  [[gnu::always_inline]] bool Put(std::uint64_t, const Parsed<kDirection>& line) {
    if constexpr (kPlainDecimals) {
      if (decimals_ < 0 || decimals_ > kMaxDecimals) __builtin_unreachable();
    }
    out_ = FormatLine<kDirection>(line, decimals_, out_);
    return true;
  }

  std::uint64_t End() {
    if (out_ != nullptr) output_.Commit(out_);
    return failed_;
  }

 private:
  platform::TextFileWriter& output_;
  char* out_;
  const char* const last_start_;
  const Count decimals_;
  std::uint64_t failed_ = 0;
};

// The lines of a batch, as many as the second stage takes at a time.
constexpr std::size_t kBatchLines = 4096;

// A hex pattern's line as a batch holds it. Its token goes along: up to kShortToken bytes in the
// entry itself, a longer one (single precision only) in the batch's token bytes.
struct PatternEntry {
  union {
    char bytes[kShortToken];  // as read, the bytes past the token of no meaning
    const char* text;         // a longer token's, in the batch
  } token;
  double value;
  std::uint64_t token_length;
};
// Room for the tokens of a batch's longer lines: once it is full the batch goes over as it stands.
constexpr std::size_t kBatchTokenBytes = std::size_t{1} << 16;
static_assert(kBatchTokenBytes >= kLongestToken);
struct LongTokens {
  std::size_t used;
  char bytes[kBatchTokenBytes];
};
struct NoLongTokens {};

template <BatchDirection kDirection>
struct ParsedBatch {
  using Entry = std::conditional_t<kDirection == BatchDirection::kFloatToHex, double, PatternEntry>;
  static constexpr bool kLongTokens = kDirection == BatchDirection::kSingleHexToFloat;

  std::uint64_t first_number;
  std::size_t size;
  Entry lines[kBatchLines];
  [[no_unique_address]] std::conditional_t<kLongTokens, LongTokens, NoLongTokens> tokens;

  // A line as it was parsed.
  [[gnu::always_inline]] static Parsed<kDirection> Line(const Entry& entry) {
    if constexpr (kDirection == BatchDirection::kFloatToHex) {
      return entry;
    } else {
      const char* text = entry.token.bytes;
      if constexpr (kLongTokens) {
        if (entry.token_length > kShortToken) [[unlikely]] {
          text = entry.token.text;
        }
      } else if (entry.token_length > kShortToken) {
        // Only single precision keeps longer tokens; in double precision they stop the run.
        __builtin_unreachable();
      }
      return {std::string_view(text, entry.token_length), entry.value};
    }
  }
};

// Formats a batch into the output. False at the first line that finds the output failed, whose
// number then goes to `failed_line`.
template <BatchDirection kDirection, bool kPlainDecimals>
[[gnu::flatten]] bool FormatBatch(platform::TextFileWriter& output, const ParsedBatch<kDirection>& batch,
                                  Count decimals, std::uint64_t& failed_line) {
  if constexpr (kPlainDecimals) {
    if (decimals < 0 || decimals > kMaxDecimals) __builtin_unreachable();
  }
  using Entry = typename ParsedBatch<kDirection>::Entry;
  const Entry* entry = batch.lines;
  const Entry* const end = entry + batch.size;
  while (entry != end) {
    char* out = output.Reserve(kOutputRoom);
    if (out == nullptr) {
      failed_line = batch.first_number + static_cast<std::uint64_t>(entry - batch.lines);
      return false;
    }
    // No line takes more than kOutputRoom bytes: as many lines as are sure to fit go in without a look
    // at the room, which is then looked at again. Once it is short of kOutputRoom, the block is
    // written, at the line where a Reserve for each line would have written it.
    std::size_t fit;
    while ((fit = std::min(static_cast<std::size_t>(end - entry),
                           static_cast<std::size_t>(output.RoomEnd() - out) / kOutputRoom)) != 0) {
      for (const Entry* const stop = entry + fit; entry != stop; ++entry) {
        out = FormatLine<kDirection>(ParsedBatch<kDirection>::Line(*entry), decimals, out);
      }
    }
    output.Commit(out);
  }
  return true;
}

// Hands the lines to the second stage, on a thread of its own, a batch at a time: that thread formats
// and writes one batch while this one reads, reports and parses the next (or, where no thread can be
// had, this thread does both in turn). Most of a line's time goes to its fixed-point text, and in
// float to hex to a decimal parse whose digit runs vary in length from line to line (their loops'
// exits go mispredicted): the two sides split the work about evenly. The output bytes and the count of
// converted lines are those of FormatNow; only the listener, told of each line as it is read, runs
// ahead of a failing write, by up to two batches.
template <BatchDirection kDirection_, bool kPlainDecimals>
class HandToSecondStage {
 public:
  static constexpr BatchDirection kDirection = kDirection_;

  HandToSecondStage(platform::TextFileWriter& output, Count decimals)
      : shared_(std::make_unique<Shared>(output, decimals)),
        filling_(&shared_->batches[0]),
        spare_(&shared_->batches[1]) {
    filling_->first_number = 1;
    ClearTokens(*filling_);
  }
  bool Ready() const { return true; }
  bool Admit(std::uint64_t) const { return true; }

  [[gnu::always_inline]] bool Put(std::uint64_t number, const Parsed<kDirection>& line) {
    // The other thread read this batch's lines two batches ago: plain stores would wait for its copies.
    if constexpr (kDirection == BatchDirection::kFloatToHex) {
      StreamStore(&filling_->lines[filled_], line);
    } else {
      // Field by field, the token's bytes read straight from the line. A long token's copy may hand
      // the batch over first, and the line then goes into the next.
      PatternEntry* entry = &filling_->lines[filled_];
      if (Batch::kLongTokens && line.token.size() > kShortToken) [[unlikely]] {
        const char* const text = StoreLongToken(number, line.token);
        if (text == nullptr) return false;
        entry = &filling_->lines[filled_];
        StreamStore(&entry->token.text, text);
      } else {
        StreamCopy<kShortToken>(entry->token.bytes, line.token.data());
      }
      StreamStore(&entry->value, line.value);
      StreamStore(&entry->token_length, std::uint64_t{line.token.size()});
    }
    if (++filled_ == kBatchLines) return HandOver(number + 1);
    return true;
  }

  std::uint64_t End() {
    filling_->size = filled_;
    // The lines put go out in order, up to the first that finds the output failed.
    if (shared_->stage.Finish() && filled_ != 0) shared_->format(*filling_);
    return shared_->failed_line;
  }

 private:
  using Batch = ParsedBatch<kDirection>;
  struct Format {
    platform::TextFileWriter* output;
    Count decimals;
    std::uint64_t* failed_line;
    bool operator()(const Batch& batch) const {
      return FormatBatch<kDirection, kPlainDecimals>(*output, batch, decimals, *failed_line);
    }
  };
  // What the second thread works with, held apart: the sink's own members stay this thread's alone,
  // and may stay in registers across the listener's calls. The batches are declared before the stage,
  // so that the thread has ended when they go.
  struct Shared {
    Shared(platform::TextFileWriter& output, Count decimals)
        : format{&output, decimals, &failed_line}, stage(format, true) {}
    std::uint64_t failed_line = 0;
    const Format format;
    Batch batches[2];
    SecondStage<Batch, Format> stage;
  };

  static void ClearTokens(Batch& batch) {
    if constexpr (Batch::kLongTokens) batch.tokens.used = 0;
  }

  // Hands the batch over as it stands, the next one to begin at line `next_number`. False when the
  // output failed at an earlier batch.
  bool HandOver(std::uint64_t next_number) {
    filling_->size = filled_;
    StreamFence();
    if (!shared_->stage.HandOver(*filling_)) return false;
    std::swap(filling_, spare_);
    filling_->first_number = next_number;
    ClearTokens(*filling_);
    filled_ = 0;
    return true;
  }

  // Copies the token of line `number`, longer than kShortToken bytes, into the batch's token bytes,
  // once the batch has gone over if they are full, and returns the copy; nullptr when the output
  // failed at an earlier batch.
  const char* StoreLongToken(std::uint64_t number, std::string_view token) {
    if constexpr (Batch::kLongTokens) {
      if (kBatchTokenBytes - filling_->tokens.used < token.size() && !HandOver(number)) return nullptr;
      char* const text = filling_->tokens.bytes + filling_->tokens.used;
      std::memcpy(text, token.data(), token.size());
      filling_->tokens.used += token.size();
      return text;
    } else {
      return nullptr;
    }
  }

  const std::unique_ptr<Shared> shared_;
  Batch* filling_;
  Batch* spare_;
  std::size_t filled_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The run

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

// Step 3: `line`, the first, and every line after it, each looked at for a ';', told to the listener,
// parsed and put into a Sink, up to the input's end or the first stop. One loop for each sink and
// direction, and for each a loop for a count of decimals from 0 to kMaxDecimals, which the fixed-point
// printer then takes as it stands on every line.
template <typename Sink>
[[gnu::flatten]] BatchOutcome ConvertLines(Run& run, BatchListener& listener, std::string_view line, Count decimals) {
  constexpr BatchDirection kDirection = Sink::kDirection;
  Sink sink(run.output, decimals);
  BatchStatus status = BatchStatus::kDone;
  int system_error = 0;
  std::uint64_t number = 1;  // the line at hand: those before it went to the sink
  if (sink.Ready()) {
    for (; !line.empty(); ++number) {
      if (line[0] == ';') {
        status = BatchStatus::kRefusedLine;
        break;
      }
      if (!listener.OnLine(number, run.input.Position())) {
        status = BatchStatus::kStopped;
        break;
      }
      // A failed output: the sink's End says at which line.
      if (!sink.Admit(number)) break;
      const std::optional<Parsed<kDirection>> parsed = ParseLine<kDirection>(line);
      if (!parsed) {
        status = BatchStatus::kDoubleTokenTooLong;
        break;
      }
      if (!sink.Put(number, *parsed)) break;

      line = run.input.NextLine(kReadLimit);
      if (line.empty() && run.input.Failed()) {
        status = BatchStatus::kReadFailed;
        system_error = run.input.Error();
        ++number;
        break;
      }
    }
  }
  std::uint64_t failed = sink.End();
  // A token that is too long stops the run where its line would have been formatted: the room for the
  // line is made first, as for any other (FormatNow has made it already), and a block that fails to
  // be written there is why the run stops.
  if (status == BatchStatus::kDoubleTokenTooLong && failed == 0) {
    if (run.output.Reserve(kOutputRoom) == nullptr) {
      failed = number;
    } else {
      // The line as a C string would show it: up to a NUL.
      listener.OnDoubleTokenTooLong(line.substr(0, line.find('\0')));
    }
  }
  if (failed != 0) {
    run.outcome.lines_converted = failed - 1;
    return run.Finish(BatchStatus::kWriteFailed);
  }
  run.outcome.lines_converted = number - 1;
  return run.Finish(status, system_error);
}

// Step 3 in batches on a second thread where that can gain: where the process may run on two
// processors (on one the threads would only take turns, their hand-overs and the batch's trip through
// memory costing more than they gain), and the input may hold more than one batch of lines. A file of
// kBatchLines bytes or fewer holds at most one (a line has a byte at least), which would go over only
// once the reading is over; the size of a pipe or a terminal is not known. Elsewhere each line is
// formatted as it comes.
template <BatchDirection kDirection>
BatchOutcome ConvertAllLines(Run& run, BatchListener& listener, std::string_view line, Count decimals) {
  const std::uint64_t size = run.input.Size();
  const bool in_batches = !line.empty() && (size == 0 || size > kBatchLines) && platform::ProcessorsAvailable() > 1;
  if (decimals >= 0 && decimals <= kMaxDecimals) {
    return in_batches ? ConvertLines<HandToSecondStage<kDirection, true>>(run, listener, line, decimals)
                      : ConvertLines<FormatNow<kDirection, true>>(run, listener, line, decimals);
  }
  return in_batches ? ConvertLines<HandToSecondStage<kDirection, false>>(run, listener, line, decimals)
                    : ConvertLines<FormatNow<kDirection, false>>(run, listener, line, decimals);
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
