// The explanation of one text as `quorvel-cli explain` prints it, and the Inspector copies it: one line
// per value, its name, a tab, the value and a line feed, in the order of kExplanationNames.
//   binary32 "0.1" -> "format\tbinary32\ninput\t0.1\npattern\t3DCCCCCD\n ... error\t1.490116119384765625e-9\n"
#pragma once

#include <cstddef>
#include <string>

#include "formats/explanation.h"

namespace quorvel::formats {

inline std::string ExplanationLines(const Explanation& x) {
  const auto values = Values(x);
  std::size_t size = 0;
  for (std::size_t i = 0; i < values.size(); ++i) size += kExplanationNames[i].size() + values[i]->size() + 2;
  std::string lines;
  lines.reserve(size);
  for (std::size_t i = 0; i < values.size(); ++i) {
    lines += kExplanationNames[i];
    lines += '\t';
    lines += *values[i];
    lines += '\n';
  }
  return lines;
}

}  // namespace quorvel::formats
