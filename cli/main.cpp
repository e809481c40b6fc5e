// quorvel-cli: the dialog's conversions for scripts and terminals. Its output is a contract that
// other tools read; every line is "name<TAB>value", or one tab-separated row per input line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/batch_command.h"
#include "cli/cli_io.h"
#include "cli/explain.h"
#include "cli/row_loop.h"
#include "cli/usage.h"
#include "core/conversions.h"
#include "platform/standard_descriptors.h"
#include "quorvel/version.h"

namespace {

using namespace quorvel;

// The single fixed text for every refused conversion: on standard error alone for one TEXT, and on
// both streams in row mode.
constexpr std::string_view kRefusedDoubleText = "错误的格式输入!!!";

// CommandNamed picks the command; only kSingleToFloat and kDoubleToFloat take --decimals.
enum class Command { kToHex, kSingleToFloat, kDoubleToFloat, kCode, kSigned };

// The name is printed only in one-TEXT mode; a row holds the values alone.
struct Field {
  std::string_view name;
  std::string value;
};
using Fields = std::vector<Field>;

// One conversion: the named fields in the dialog's write order, or nullopt when the text is refused.
std::optional<Fields> Convert(Command command, std::string_view text, Count decimals) {
  // Only kDoubleToFloat can refuse, because its converter returns an optional; every other case
  // always returns fields.
  switch (command) {
    case Command::kToHex: {
      ToHexTexts t = ConvertDecimalToHex(text);
      return Fields{{"double_hex", std::move(t.double_hex)},
                    {"single_hex", std::move(t.single_hex)},
                    {"scientific", std::move(t.scientific)}};
    }
    case Command::kSingleToFloat: {
      SingleToFloatTexts t = ConvertSingleHexToFloat(text, decimals);
      return Fields{{"double_hex", std::move(t.double_hex)},
                    {"float", std::move(t.fixed)},
                    {"scientific", std::move(t.scientific)}};
    }
    case Command::kDoubleToFloat: {
      std::optional<DoubleToFloatTexts> t = ConvertDoubleHexToFloat(text, decimals);
      if (!t) return std::nullopt;
      return Fields{{"float", std::move(t->fixed)},
                    {"scientific", std::move(t->scientific)},
                    {"single_hex", std::move(t->single_hex)}};
    }
    case Command::kCode: {
      WordTexts t = ConvertMachineCode(text);
      // code gives two fields and the other commands three, so a row holds two or three values.
      return Fields{{"signed", std::move(t.signed_text)}, {"unsigned", std::move(t.unsigned_text)}};
    }
    case Command::kSigned: {
      WordTexts t = ConvertSignedInteger(text);
      return Fields{{"machine_code", std::move(t.machine_code)},
                    {"unsigned", std::move(t.unsigned_text)},
                    {"signed", std::move(t.signed_text)}};
    }
  }
  // Reached only by a value outside the five enumerators, and it counts as refused.
  return std::nullopt;
}

using cli::Err;
using cli::kUsage;
using cli::Out;
using cli::WrongCall;

int ConvertOne(Command command, std::string_view text, Count decimals) {
  const std::optional<Fields> fields = Convert(command, text, decimals);
  if (!fields) {
    Err(kRefusedDoubleText);
    Err("\n");
    return 1;
  }
  // Each field becomes its own "name<TAB>value" line; to-hex, for example, gives double_hex,
  // single_hex and scientific.
  for (const Field& field : *fields) {
    Out(field.name);
    Out("\t");
    Out(field.value);
    Out("\n");
  }
  return 0;
}

// Every line of standard input, without its LF or CR LF, is one value and gives one row.
int ConvertLines(Command command, Count decimals) {
  return cli::ForEachLine([&](std::string_view text, std::uint64_t line) {
    const std::optional<Fields> fields = Convert(command, text, decimals);
    if (!fields) {
      // The row still stands, so that rows stay aligned with the input lines.
      Out(kRefusedDoubleText);
      Err("quorvel-cli: line " + std::to_string(line) + ": ");
      Err(kRefusedDoubleText);
      Err("\n");
      return false;
    }
    // The values are joined by tabs in the order Convert lists them, and no line feed is added
    // here.
    for (std::size_t i = 0; i < fields->size(); ++i) {
      if (i != 0) Out("\t");
      Out((*fields)[i].value);
    }
    return true;
  });
}

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "to-hex") return Command::kToHex;
  if (name == "single-to-float") return Command::kSingleToFloat;
  if (name == "double-to-float") return Command::kDoubleToFloat;
  if (name == "code") return Command::kCode;
  if (name == "signed") return Command::kSigned;
  return std::nullopt;
}

// --help, -h and --version count only as the first word. explain and batch get the words from
// argv[2] on and read them themselves; the other five commands share the reading below.
int Run(int argc, char** argv) {
  if (argc < 2) return WrongCall("no command given");
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    Out(kUsage);
    return 0;
  }
  if (first == "--version") {
    Out("quorvel-cli ");
    Out(version::kVersionText);
    Out("\n");
    return 0;
  }
  if (first == "explain") return cli::RunExplain(argc - 2, argv + 2);
  if (first == "batch") return cli::RunBatchCommand(argc - 2, argv + 2);

  const std::optional<Command> command = CommandNamed(first);
  if (!command) return WrongCall("unknown command '" + std::string(first) + "'");
  const bool takes_decimals = *command == Command::kSingleToFloat || *command == Command::kDoubleToFloat;

  // Two option tables, so that --decimals is an unknown option, and so a wrong call, for a command
  // that does not use it.
  static constexpr cli::KnownOption kOptions[] = {{"--line-buffered"}, {"--help"}};
  static constexpr cli::KnownOption kOptionsWithDecimals[] = {{"--decimals", true}, {"--line-buffered"}, {"--help"}};
  std::string why;
  const std::optional<cli::Arguments> arguments =
      cli::ReadArguments(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)),
                         takes_decimals ? std::span<const cli::KnownOption>(kOptionsWithDecimals)
                                        : std::span<const cli::KnownOption>(kOptions),
                         first, why);
  if (!arguments) return WrongCall(why);
  if (arguments->Has("--help")) {
    Out(kUsage);
    return 0;
  }
  // Nine decimals unless --decimals is given; if it is given more than once, the last one wins.
  Count decimals = 9;
  for (const cli::GivenOption& option : arguments->options) {
    if (option.name == "--decimals") decimals = ParseCount(option.value);
    if (option.name == "--line-buffered") cli::SetLineBuffered(true);
  }
  const std::vector<std::string_view>& texts = arguments->words;
  if (texts.size() > 1) return WrongCall("more than one TEXT given; quote a text with blanks");
  // With no TEXT every input line is converted; with one TEXT only that one is.
  const int status = texts.empty() ? ConvertLines(*command, decimals) : ConvertOne(*command, texts[0], decimals);
  cli::FlushOut();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The guard runs before anything is written, and Run's status leaves through cli::Exit, so
  // buffered output is flushed and checked before the process ends.
  quorvel::platform::GuardStandardDescriptors();
  cli::Exit(Run(argc, argv));
}
