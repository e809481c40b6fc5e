/*
 * Splits command-line words into given options and plain words, checked against a command's known
 * options. ReadArguments walks the words once, and on the first bad option it sets why and returns
 * nothing. Has then asks whether a name was given.
 */
#include "cli/arguments.h"

#include <algorithm>

namespace quorvel::cli {

// True when any given option has exactly this name, however many times it was given.
bool Arguments::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [name](const GivenOption& o) { return o.name == name; });
}

std::optional<Arguments> ReadArguments(std::span<char* const> words, std::span<const KnownOption> known,
                                       std::string_view command, std::string& why, bool stop_at_first_word) {
  Arguments read;
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // A word that begins with one dash is a value (-1.5) unless a command names it as an option (-h).
    const bool named_short =
        std::any_of(known.begin(), known.end(), [word](const KnownOption& k) { return k.name == word; });
    // With stop_at_first_word, every word after the first plain word stays plain, even "--x".
    if (options_ended || (!word.starts_with("--") && !named_short)) {
      read.words.push_back(word);
      if (stop_at_first_word) options_ended = true;
      continue;
    }
    // A bare "--" ends the options and is not kept as a word.
    if (word == "--") {
      options_ended = true;
      continue;
    }
    // The name is everything before the first '=': "--mode=up" gives "--mode" with the value "up".
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const auto option =
        std::find_if(known.begin(), known.end(), [name](const KnownOption& k) { return k.name == name; });
    if (option == known.end()) {
      why = "unknown option '" + std::string(word.substr(0, equals)) + "' for " + std::string(command);
      return std::nullopt;
    }
    if (!option->takes_value) {
      if (equals != std::string_view::npos) {
        why = std::string(name) + " takes no value";
        return std::nullopt;
      }
      read.options.push_back({option->name, {}});
      continue;
    }
    if (equals != std::string_view::npos) {
      read.options.push_back({option->name, word.substr(equals + 1)});
    } else if (i + 1 < words.size()) {
      // Takes the next word as the value whatever it holds, even "--other".
      read.options.push_back({option->name, words[++i]});
    } else {
      why = std::string(name) + " needs a value";
      return std::nullopt;
    }
  }
  return read;
}

}  // namespace quorvel::cli
