// The three standard descriptors of the process.
#pragma once

namespace quorvel::platform {

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed at start, as if redirected there.
// Otherwise the first file the program opens would take descriptor 1, and whatever is meant for
// standard output (the batch routine's lines) would land inside that file. Call first thing in main.
void GuardStandardDescriptors();

}  // namespace quorvel::platform
