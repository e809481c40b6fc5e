// quorvel-cli explain: every IEEE binary format, its fields, exact value, shortest digits, neighbours
// and byte orders, for one text or for every line of standard input.
#pragma once

namespace quorvel::cli {

// Runs the command on the arguments after the word "explain" (argv[0] is the first of them). Returns
// the exit status: 0 every text answered, 1 a text refused, 2 a wrong call (usage on standard error).
// Output goes through cli_io: a failed write or read ends the process with status 1.
int RunExplain(int argc, char** argv);

}  // namespace quorvel::cli
