// The one argument reader of quorvel-cli's commands. A command states its options; the reader takes
// "--name" for a flag, "--name value" and "--name=value" for an option with a value, "--" to end the
// options, and every other word (a lone "-" and "-314.15926" included) as a positional word.
//   {"--format", "e4m3", "--json", "0x38"} with --format (value) and --json -> options in order, words {"0x38"}
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

struct KnownOption {
  std::string_view name;  // with its dashes: "--format", "-h"
  bool takes_value = false;
};

struct GivenOption {
  std::string_view name;   // the known option's name
  std::string_view value;  // empty for a flag
};

struct Arguments {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string_view> words;
  bool Has(std::string_view name) const;
};

// Reads `words` against the `known` options. Returns the arguments, or in `why` the reason for a wrong call: an
// unknown option ("unknown option '--x' for COMMAND"), a missing value ("--format needs a value"), a
// value given to a flag. `stop_at_first_word`: options end at the first positional word (for a
// command whose words may look like options).
std::optional<Arguments> ReadArguments(std::span<char* const> words, std::span<const KnownOption> known,
                                       std::string_view command, std::string& why, bool stop_at_first_word = false);

}  // namespace quorvel::cli
