// The batch conversion routine: converts a text file of numbers line by line into a second text file.
#pragma once

namespace quorvel {

// Runs one batch conversion under an argument vector in the manner of a console program's entry point:
//   argv[0] program name (never read)
//   argv[1] direction: exactly "1" converts hex patterns to decimal values, anything else decimal
//           values to patterns
//   argv[2] input path, opened for reading as text
//   argv[3] output path, created or emptied, written as text (lines end in CR LF)
//   argv[4] decimals of every fixed-point field (ParseCount)
//   argv[5] precision of hex input: exactly "1" double, anything else single
// Texts past argv[5] are ignored. Writes short diagnostics to standard output. Returns 0 when the input
// was read to its end or the run stopped at a line beginning with ';' (after a message box), 1 for
// every other stop. Every file it opened is closed when it returns. Not reentrant: it works in static
// storage, so it converts files of any length in fixed memory.
int RunBatchConversion(int argc, const char* const* argv);

}  // namespace quorvel
