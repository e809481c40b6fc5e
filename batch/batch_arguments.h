// The batch routine's argument vector, in the manner of a console program's entry point, read into a
// typed job.
#pragma once

#include <string_view>

#include "batch/batch_job.h"

namespace quorvel {

// What the routine says instead of running when it gets fewer than six texts.
inline constexpr std::string_view kTooFewBatchArguments = "err input\n";

struct BatchArguments {
  BatchJob job;
  // Empty when the texts make a job; else the line the routine says instead of running.
  std::string_view refusal;
};

// Reads an argument vector of at least six texts (fewer: refused with kTooFewBatchArguments):
//   argv[0] program name (never read)
//   argv[1] direction: exactly "1" converts hex patterns to decimal values, anything else decimal
//           values to patterns
//   argv[2] input path; argv[3] output path
//   argv[4] decimals of every fixed-point field (ParseCount)
//   argv[5] precision of hex input: exactly "1" double, anything else single
// Texts past argv[5] are ignored. "1" is compared as a whole text: "01" and "1 " are not "1". The job
// points into argv.
BatchArguments ParseBatchArguments(int argc, const char* const* argv);

// The same reading of the five texts after the program name.
BatchJob BatchJobOfTexts(const char* direction, const char* input_path, const char* output_path, const char* decimals,
                         const char* precision);

}  // namespace quorvel
