// How many processors this process may run on.
#pragma once

namespace quorvel::platform {

// The processors the process's affinity allows (what `taskset` or a container's CPU set leaves it),
// at least 1.
int ProcessorsAvailable();

}  // namespace quorvel::platform
