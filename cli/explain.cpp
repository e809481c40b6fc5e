/*
 * Carries out the explain command: the options fill one Settings, the format and byte order are
 * checked against each other, and then one of three modes runs. One TEXT gives name/value lines or
 * one JSON object; without TEXT, every line of standard input gives one row through ForEachLine;
 * with --all, every pattern of a binary format of at most 16 bits gives one row. Each text goes
 * through formats::Explain. In the row modes a refused text still writes a row to standard output
 * and its reason to standard error, and the status becomes 1. Standard output is flushed before
 * RunExplain returns.
 */
#include "cli/explain.h"

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli_io.h"
#include "cli/row_loop.h"
#include "cli/text_escapes.h"
#include "cli/usage.h"
#include "formats/decimal_format.h"
#include "formats/explanation.h"
#include "formats/explanation_text.h"
#include "formats/format_model.h"

namespace quorvel::cli {
namespace {

using formats::ByteOrder;
using formats::Explanation;
using formats::Format;
using formats::Refusal;

constexpr std::string_view kExplainUsage =
    "Usage: quorvel-cli explain [--format F] [--byte-order O] [--rounding R] [--saturate]\n"
    "                           [--json] [--all] [--line-buffered] [--] [TEXT]\n"
    "\n"
    "Explains a decimal or a bit pattern in a binary or decimal floating-point format, exactly:\n"
    "one line per value, its name, a tab and the value: format, input, pattern, bytes_ABCD,\n"
    "bytes_DCBA, bytes_BADC, bytes_CDAB, sign, exponent_field, fraction_field, class, payload,\n"
    "exact, shortest, next_down, next_up, ulp, rounding, error ('-' where there is none); a\n"
    "decimal format adds quantum and canonical (its exponent_field is the biased exponent, its\n"
    "fraction_field and payload decimal integers, its shortest the text with its quantum).\n"
    "\n"
    "TEXT is a pattern, 0x then one hex digit per 4 bits of the format ('_' ignored; bits above\n"
    "its width 0), or a decimal: [+-]digits[.[digits]] or [+-].digits with an optional exponent\n"
    "e[+-]digits, or inf, infinity, nan (a decimal format also takes snan, and a payload after\n"
    "either: nan123), with blanks or tabs around it. Without TEXT, every line of standard input\n"
    "gives one row of the 19 values (21 for a decimal format), tab-separated, without names.\n"
    "\n"
    "Options:\n"
    "  --format F      binary16 (half), bfloat16, tf32, binary32 (single), binary64 (double),\n"
    "                  x87, binary128 (quad), binary160, binary192, binary224, binary256\n"
    "                  (octuple); the ML formats without infinity e4m3fn, e4m3fnuz, e5m2fnuz,\n"
    "                  e4m3b11fnuz, e8m0fnu (also float8_NAME), e3m2fn, e2m3fn (float6_NAME),\n"
    "                  e2m1fn (float4_e2m1fn); or IEEE-style eXmY: X exponent bits (2-19), Y\n"
    "                  fraction bits, 1+X+Y at most 256 (e5m2, e4m3, e3m4, also float8_eXmY);\n"
    "                  the decimal formats decimal32, decimal64, decimal128 in BID (also\n"
    "                  bid32.., _Decimal32..), decimal32dpd, decimal64dpd, decimal128dpd in\n"
    "                  DPD (also dpd32..).\n"
    "                  Default: a pattern's digit count (4, 8, 16, 20, 32, 64: binary16,\n"
    "                  binary32, binary64, x87, binary128, binary256), binary64 for a decimal\n"
    "  --byte-order O  the order of a pattern's bytes: ABCD (default, as written), DCBA,\n"
    "                  BADC (bytes of each 16-bit word swapped), CDAB (words reversed);\n"
    "                  only ABCD for a format that is not whole bytes\n"
    "  --rounding R    how a decimal rounds: nearest-even (rne, default), nearest-away (rna),\n"
    "                  toward-zero (rtz), up (rtp), down (rtn)\n"
    "  --saturate      past the range, and for inf, the largest finite value of the sign\n"
    "                  instead of infinity or NaN\n"
    "  --json          each row, or the one TEXT, as a JSON object with the names as keys\n"
    "  --all           every pattern of the format (at most 16 bits), from 0 up, one row each\n"
    "  --line-buffered hand each row over at once (for a program reading through a pipe)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 every text explained, 1 a text refused, 2 a wrong call.\n";

// ExplainAll loops over 1 << total_bits patterns, so this cap keeps the shift small and the run
// short: 16 bits is 65536 rows.
constexpr int kMaxAllBits = 16;

// Only the three entries marked true take a value; the rest are flags, and a value given to one of
// them is a wrong call.
constexpr KnownOption kOptions[] = {
    {"--format", true}, {"--byte-order", true}, {"--rounding", true}, {"--saturate"}, {"--json"},
    {"--all"},          {"--line-buffered"},    {"--help"},
};

// A wrong call of explain shows explain's own help.
int WrongExplainCall(std::string_view why) { return WrongCall(why, kExplainUsage); }

// The options pass as they are to formats::Explain; json only chooses how an answer is written.
struct Settings {
  formats::ExplainOptions options;
  bool json = false;
};

void SayRefused(std::string_view where, const Refusal& refusal, std::string_view text) {
  Err("quorvel-cli: " + std::string(where) + formats::RefusalReason(refusal) + ": " + ControlEscaped(text) + "\n");
}

int ExplainOne(std::string_view text, const Settings& settings) {
  Explanation x;
  const Refusal refusal = formats::Explain(text, settings.options, x);
  std::string out;
  // With --json a refusal still writes its JSON object to standard output; without it, standard
  // output gets nothing. The reason goes to standard error in both cases.
  if (refusal.refused()) {
    if (settings.json) {
      formats::AppendRefusalJson(out, text, refusal);
      out += '\n';
      Out(out);
    }
    SayRefused("", refusal, text);
    return 1;
  }
  if (settings.json) {
    formats::AppendExplanationJson(out, x);
    out += '\n';
    Out(out);
    return 0;
  }
  // ExplanationLines gives the whole multi-line name/value text, and it is written as it is,
  // without an added line feed.
  Out(formats::ExplanationLines(x));
  return 0;
}

// The room one row is explained and written in, kept from row to row.
struct RowRoom {
  Explanation x;
  // Cleared at the start of each row, not built anew, so its buffer is reused from the rows
  // before.
  std::string row;
};

// One row, without its line feed; false when the text is refused.
bool ExplainRow(std::string_view text, std::uint64_t line, const Settings& settings, RowRoom& room) {
  const Refusal refusal = formats::Explain(text, settings.options, room.x);
  std::string& row = room.row;
  row.clear();
  if (refusal.refused()) {
    // The row still stands, so that rows stay aligned with the input lines.
    if (settings.json) {
      formats::AppendRefusalJson(row, text, refusal);
    } else {
      row += formats::RefusalText(refusal);
    }
    Out(row);
    // `line` comes from the caller, counted from 1: ForEachLine's input line, or pattern number
    // plus one in ExplainAll.
    SayRefused("line " + std::to_string(line) + ": ", refusal, text);
    return false;
  }
  if (settings.json) {
    formats::AppendExplanationJson(row, room.x);
  } else {
    // No line feed is added here; ExplainAll ends each row with EndRow.
    formats::AppendExplanationRow(row, room.x);
  }
  Out(row);
  return true;
}

int ExplainLines(const Settings& settings) {
  RowRoom room;
  // The lambda's bool tells ForEachLine whether the line was explained, and ForEachLine's return
  // is the command's status.
  return ForEachLine([&](std::string_view text, std::uint64_t line) { return ExplainRow(text, line, settings, room); });
}

// Every pattern of a small format from 0 up, each written in the byte order given.
int ExplainAll(const Settings& settings) {
  // Dereferenced without a check because RunExplain refuses --all without a binary --format before
  // it gets here.
  const Format& format = *settings.options.format;
  RowRoom room;
  int status = 0;
  // For example, e4m3 has 8 bits, so 256 patterns, 0 to 255.
  const std::uint64_t count = std::uint64_t{1} << format.total_bits();
  for (std::uint64_t i = 0; i < count; ++i) {
    // The pattern number is put into the requested byte order before it becomes hex, because
    // Explain reads the text in that same order.
    const std::string text = "0x" + formats::HexText(formats::Reorder(i, format, settings.options.order), format);
    // A refused pattern sets status 1 but the loop goes on, so there is still one row for each
    // pattern.
    if (!ExplainRow(text, i + 1, settings, room)) status = 1;
    // EndRow adds the line feed, and with --line-buffered it also flushes.
    EndRow();
  }
  return status;
}

}  // namespace

int RunExplain(int argc, char** argv) {
  std::string why;
  const std::optional<Arguments> arguments =
      ReadArguments(std::span<char* const>(argv, static_cast<std::size_t>(argc)), kOptions, "explain", why);
  if (!arguments) return WrongExplainCall(why);
  if (arguments->Has("--help")) {
    Out(kExplainUsage);
    FlushOut();
    return 0;
  }
  Settings settings;
  formats::ExplainOptions& options = settings.options;
  bool all = false;
  // The options are applied in the order given, so a repeated option keeps its last value.
  for (const GivenOption& option : arguments->options) {
    const std::string value(option.value);
    if (option.name == "--format") {
      // Both lookups run on each --format, so a later --format also clears whichever kind, binary
      // or decimal, an earlier one had set.
      options.format = formats::FormatNamed(value);
      options.decimal = formats::DecimalFormatNamed(value);
      if (!options.format && !options.decimal) return WrongExplainCall("unknown format '" + value + "'");
    } else if (option.name == "--byte-order") {
      const std::optional<ByteOrder> named = formats::ByteOrderNamed(value);
      if (!named) return WrongExplainCall("unknown byte order '" + value + "'");
      options.order = *named;
    } else if (option.name == "--rounding") {
      const std::optional<formats::RoundingMode> mode = formats::RoundingModeNamed(value);
      if (!mode) return WrongExplainCall("unknown rounding '" + value + "'");
      options.rounding = *mode;
    } else if (option.name == "--saturate") {
      options.saturate = true;
    } else if (option.name == "--json") {
      settings.json = true;
    } else if (option.name == "--all") {
      all = true;
    } else if (option.name == "--line-buffered") {
      // This sets a switch shared with EndRow in cli_io, so from here on each row is flushed as
      // soon as it ends.
      SetLineBuffered(true);
    }
  }
  if (arguments->words.size() > 1) return WrongExplainCall("more than one TEXT given; quote a text with blanks");
  // Only a binary format is checked; a decimal format, or no --format at all, skips this. A format
  // that is not whole bytes gets the first message, and any other order it cannot take gets the
  // second (a one-byte e5m2 with BADC: "has 1").
  if (const std::optional<Format>& format = options.format; format && !formats::IsDefined(options.order, *format)) {
    const std::string name = formats::FormatName(*format);
    if (!format->whole_bytes()) {
      return WrongExplainCall("byte order " + std::string(formats::ByteOrderName(options.order)) +
                              " needs whole bytes; " + name + " has " + std::to_string(format->total_bits()) + " bits");
    }
    return WrongExplainCall("byte orders BADC and CDAB need an even number of bytes; " + name + " has " +
                            std::to_string(format->bytes()));
  }
  if (all) {
    if (!arguments->words.empty()) return WrongExplainCall("--all takes no TEXT");
    // !options.format also covers a decimal --format, and options.decimal is checked as well, so
    // only a binary format of at most 16 bits passes.
    if (!options.format || options.decimal || options.format->total_bits() > kMaxAllBits) {
      return WrongExplainCall("--all needs a --format of at most " + std::to_string(kMaxAllBits) + " bits");
    }
  }
  // --all comes first, then the no-TEXT line mode, then the single TEXT.
  const int status = all                        ? ExplainAll(settings)
                     : arguments->words.empty() ? ExplainLines(settings)
                                                : ExplainOne(arguments->words[0], settings);
  // A write failure found by this flush ends the process with status 1 before the status is
  // returned.
  FlushOut();
  return status;
}

}  // namespace quorvel::cli
