// The three standard descriptors of the process.
#pragma once

namespace quorvel::platform {

// Opens descriptors 0, 1 and 2 where they are closed at start. Otherwise the first file the program
// opens would take descriptor 1, and whatever is meant for standard output (the batch routine's lines)
// would land inside that file. Standard input is /dev/null for reading: a read gives the end of the
// input. Standard output is the root folder, read-only: every write fails with EBADF as on the closed
// descriptor, and so does opening it anew by a name such as /dev/stdout, so that output meant for it is
// an error rather than lost without a word. Standard error is /dev/null for writing: what is said there
// is lost, and the work goes on.
// Call first thing in main.
void GuardStandardDescriptors();

// Whether descriptor 1 takes writes: false where it was closed at start (see above) or is open for
// reading only.
bool StandardOutputTakesWrites();

// Whether `path` names the file open on descriptor 1 (/dev/stdout, /proc/self/fd/1).
bool NamesStandardOutput(const char* path);

// Opens descriptor 1 anew on /dev/null for writing, for a caller whose standard output takes no
// writes but that only says there what nobody need read. False when /dev/null cannot be opened.
bool DiscardStandardOutput();

}  // namespace quorvel::platform
