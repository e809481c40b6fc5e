// The one row loop of quorvel-cli's commands that read standard input: a row per line, in order,
// every read checked, so that rows stay aligned with the input lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/cli_io.h"

namespace quorvel::cli {

// Calls row(line, number) for every line of standard input (without its LF or CR LF; numbered from 1)
// and ends each row it writes. `row` writes its row without the line feed, even for a refused line,
// and returns false for a refused line. Returns 0 when no line was refused, else 1; a failed read ends
// the process with status 1.
template <typename Row>
int ForEachLine(Row&& row) {
  int status = 0;
  LineReader lines;
  std::string_view text;
  for (LineReader::Result got; (got = lines.Next(text)) != LineReader::Result::kEnd;) {
    if (got == LineReader::Result::kError) FailRead(lines);
    if (!row(text, lines.LineNumber())) status = 1;
    EndRow();
  }
  return status;
}

}  // namespace quorvel::cli
