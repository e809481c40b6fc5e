/*
 * Turns the batch routine's texts into a BatchJob. ParseBatchArguments checks the count and hands
 * argv[1] to argv[5] to BatchJobOfTexts, which picks the direction and parses the decimals with
 * ParseCount.
 */
#include "batch/batch_arguments.h"

#include <cstring>

namespace quorvel {

BatchJob BatchJobOfTexts(const char* direction, const char* input_path, const char* output_path, const char* decimals,
                         const char* precision) {
  const bool hex_to_float = std::strcmp(direction, "1") == 0;
  // Precision counts only when direction is "1": ("1","1") gives double hex to float, ("1","0")
  // single, and ("2","1") float to hex.
  const bool double_precision = std::strcmp(precision, "1") == 0;
  return {
      .direction = !hex_to_float      ? BatchDirection::kFloatToHex
                   : double_precision ? BatchDirection::kDoubleHexToFloat
                                      : BatchDirection::kSingleHexToFloat,
      .input_path = input_path,
      .output_path = output_path,
      .decimals = ParseCount(decimals),
  };
}

BatchArguments ParseBatchArguments(int argc, const char* const* argv) {
  // With argc 5 the job stays empty and only the refusal line is set.
  if (argc < 6) return {.job = {}, .refusal = kTooFewBatchArguments};
  return {.job = BatchJobOfTexts(argv[1], argv[2], argv[3], argv[4], argv[5]), .refusal = {}};
}

}  // namespace quorvel
