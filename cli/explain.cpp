#include "cli/explain.h"

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_io.h"
#include "cli/usage.h"
#include "formats/ieee_formats.h"

namespace quorvel::cli {
namespace {

using formats::ByteOrder;
using formats::Format;

constexpr std::string_view kExplainUsage =
    "Usage: quorvel-cli explain [--format F] [--byte-order O] [--line-buffered] [--] [TEXT]\n"
    "\n"
    "Explains a decimal or a bit pattern in an IEEE 754 binary format: one line per value,\n"
    "its name, a tab and the value: format, input, pattern, bytes_ABCD, bytes_DCBA,\n"
    "bytes_BADC, bytes_CDAB, sign, exponent_field, fraction_field, class, payload, exact,\n"
    "shortest, next_down, next_up, ulp, rounding, error ('-' where there is none).\n"
    "\n"
    "TEXT is a pattern, 0x then two hex digits per byte ('_' ignored), or a decimal:\n"
    "[+-]digits[.digits] or [+-].digits with an optional exponent e[+-]digits, or\n"
    "inf, infinity, nan, with blanks or tabs around it. Without TEXT, every line of\n"
    "standard input gives one row of the 19 values, tab-separated, without names.\n"
    "\n"
    "Options:\n"
    "  --format F      binary16 (half), bfloat16, binary32 (single), binary64 (double),\n"
    "                  x87, binary128 (quad), or eXmY: X exponent bits (2-15), Y fraction\n"
    "                  bits, 1+X+Y a multiple of 8 up to 128 (e5m2, e4m3). Default: a\n"
    "                  pattern's digit count (4, 8, 16, 20, 32), binary64 for a decimal\n"
    "  --byte-order O  the order of a pattern's bytes: ABCD (default, as written), DCBA,\n"
    "                  BADC (bytes of each 16-bit word swapped), CDAB (words reversed)\n"
    "  --line-buffered hand each row over at once (for a program reading through a pipe)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 every text explained, 1 a text refused, 2 a wrong call.\n";

constexpr std::string_view kRefused = "not a number or pattern";

// A wrong call of explain shows explain's own help.
int WrongExplainCall(std::string_view why) { return WrongCall(why, kExplainUsage); }

int ExplainOne(std::string_view text, const std::optional<Format>& format, ByteOrder order) {
  const std::optional<formats::Explanation> values = formats::Explain(text, format, order);
  if (!values) {
    Err("quorvel-cli: ");
    Err(kRefused);
    Err(": ");
    Err(text);
    Err("\n");
    return 1;
  }
  for (std::size_t i = 0; i < values->size(); ++i) {
    Out(formats::kExplanationNames[i]);
    Out("\t");
    Out((*values)[i]);
    Out("\n");
  }
  return 0;
}

// One row per line of standard input; nothing is kept from one line to the next.
int ExplainLines(const std::optional<Format>& format, ByteOrder order) {
  int status = 0;
  LineReader lines;
  std::string_view text;
  for (LineReader::Result got; (got = lines.Next(text)) != LineReader::Result::kEnd;) {
    if (got == LineReader::Result::kError) FailRead(lines);
    std::optional<formats::Explanation> values = formats::Explain(text, format, order);
    if (!values) {
      // The row still stands, so that rows stay aligned with the input lines.
      Out(kRefused);
      EndRow();
      Err("quorvel-cli: line " + std::to_string(lines.LineNumber()) + ": " + std::string(kRefused) + ": ");
      Err(text);
      Err("\n");
      status = 1;
      continue;
    }
    // A decimal may have tabs around it; as blanks they keep the row at 19 fields.
    std::string& input = (*values)[1];
    for (char& c : input) c = c == '\t' ? ' ' : c;
    for (std::size_t i = 0; i < values->size(); ++i) {
      if (i != 0) Out("\t");
      Out((*values)[i]);
    }
    EndRow();
  }
  return status;
}

}  // namespace

int RunExplain(int argc, char** argv) {
  std::optional<Format> format;
  ByteOrder order = ByteOrder::kABCD;
  std::optional<std::string_view> text;
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string_view> value;
    auto option = [&](std::string_view name) {
      if (arg == name) {
        if (i + 1 < argc) value = argv[++i];
        return true;
      }
      if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
      }
      return false;
    };
    if (options_ended || !arg.starts_with("--")) {
      if (text) return WrongExplainCall("more than one TEXT given; quote a text with blanks");
      text = arg;
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help") {
      Out(kExplainUsage);
      return 0;
    } else if (arg == "--line-buffered") {
      SetLineBuffered(true);
    } else if (option("--format")) {
      if (!value) return WrongExplainCall("--format needs a value");
      format = formats::FormatNamed(*value);
      if (!format) return WrongExplainCall("unknown format '" + std::string(*value) + "'");
    } else if (option("--byte-order")) {
      if (!value) return WrongExplainCall("--byte-order needs a value");
      const std::optional<ByteOrder> named = formats::ByteOrderNamed(*value);
      if (!named) return WrongExplainCall("unknown byte order '" + std::string(*value) + "'");
      order = *named;
    } else {
      return WrongExplainCall("unknown option '" + std::string(arg) + "' for explain");
    }
  }
  if (format && !formats::IsDefined(order, format->bytes())) {
    return WrongExplainCall("byte orders BADC and CDAB need an even number of bytes; " + formats::FormatName(*format) +
                     " has " + std::to_string(format->bytes()));
  }
  const int status = text ? ExplainOne(*text, format, order) : ExplainLines(format, order);
  FlushOut();
  return status;
}

}  // namespace quorvel::cli
