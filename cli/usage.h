// quorvel-cli's help text, and what a wrong call prints.
#pragma once

#include <string_view>

namespace quorvel::cli {

extern const std::string_view kUsage;

// Says why the call is wrong, then the help text (`usage`), on standard error; returns the exit status 2.
int WrongCall(std::string_view why, std::string_view usage = kUsage);

}  // namespace quorvel::cli
