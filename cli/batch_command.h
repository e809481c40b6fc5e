// `quorvel-cli batch`: the batch routine behind a command line that scripts can trust.
#pragma once

namespace quorvel::cli {

// Runs `quorvel-cli batch [--] DIRECTION INPUT OUTPUT DECIMALS PRECISION` with the words after "batch".
// Returns the exit status: 0 only when the input was read to its end, 1 for every other stop, 2 for a
// wrong call.
int RunBatchCommand(int argc, char** argv);

}  // namespace quorvel::cli
