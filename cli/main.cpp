// quorvel-cli: the dialog's conversions for scripts and terminals. Its output is a contract that
// other tools read; every line is "name<TAB>value", or one tab-separated row per input line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_command.h"
#include "cli/cli_io.h"
#include "cli/explain.h"
#include "cli/usage.h"
#include "core/conversions.h"
#include "platform/standard_descriptors.h"
#include "quorvel/version.h"

namespace {

using namespace quorvel;

constexpr std::string_view kRefusedDoubleText = "错误的格式输入!!!";

enum class Command { kToHex, kSingleToFloat, kDoubleToFloat, kCode, kSigned };

struct Field {
  std::string_view name;
  std::string value;
};
using Fields = std::vector<Field>;

// One conversion: the named fields in the dialog's write order, or nullopt when the text is refused.
std::optional<Fields> Convert(Command command, std::string_view text, Count decimals) {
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
      return Fields{{"signed", std::move(t.signed_text)}, {"unsigned", std::move(t.unsigned_text)}};
    }
    case Command::kSigned: {
      WordTexts t = ConvertSignedInteger(text);
      return Fields{{"machine_code", std::move(t.machine_code)},
                    {"unsigned", std::move(t.unsigned_text)},
                    {"signed", std::move(t.signed_text)}};
    }
  }
  return std::nullopt;
}

using cli::Err;
using cli::Out;
using cli::WrongCall;
using cli::kUsage;

int ConvertOne(Command command, std::string_view text, Count decimals) {
  const std::optional<Fields> fields = Convert(command, text, decimals);
  if (!fields) {
    Err(kRefusedDoubleText);
    Err("\n");
    return 1;
  }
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
  int status = 0;
  cli::LineReader lines;
  std::string_view text;
  for (cli::LineReader::Result got; (got = lines.Next(text)) != cli::LineReader::Result::kEnd;) {
    if (got == cli::LineReader::Result::kError) cli::FailRead(lines);
    const std::optional<Fields> fields = Convert(command, text, decimals);
    if (!fields) {
      // The row still stands, so that rows stay aligned with the input lines.
      Out(kRefusedDoubleText);
      Err("quorvel-cli: line " + std::to_string(lines.LineNumber()) + ": ");
      Err(kRefusedDoubleText);
      Err("\n");
      status = 1;
    } else {
      for (std::size_t i = 0; i < fields->size(); ++i) {
        if (i != 0) Out("\t");
        Out((*fields)[i].value);
      }
    }
    cli::EndRow();
  }
  return status;
}

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "to-hex") return Command::kToHex;
  if (name == "single-to-float") return Command::kSingleToFloat;
  if (name == "double-to-float") return Command::kDoubleToFloat;
  if (name == "code") return Command::kCode;
  if (name == "signed") return Command::kSigned;
  return std::nullopt;
}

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

  Count decimals = 9;
  std::vector<std::string_view> texts;
  bool options_ended = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_ended || !arg.starts_with("--")) {
      texts.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help") {
      Out(kUsage);
      return 0;
    } else if (arg == "--line-buffered") {
      cli::SetLineBuffered(true);
    } else if (takes_decimals && arg == "--decimals") {
      if (++i == argc) return WrongCall("--decimals needs a value");
      decimals = ParseCount(argv[i]);
    } else if (takes_decimals && arg.starts_with("--decimals=")) {
      decimals = ParseCount(arg.substr(std::strlen("--decimals=")));
    } else {
      return WrongCall("unknown option '" + std::string(arg) + "' for " + std::string(first));
    }
  }
  if (texts.size() > 1) return WrongCall("more than one TEXT given; quote a text with blanks");
  const int status = texts.empty() ? ConvertLines(*command, decimals) : ConvertOne(*command, texts[0], decimals);
  cli::FlushOut();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::platform::GuardStandardDescriptors();
  cli::Exit(Run(argc, argv));
}
