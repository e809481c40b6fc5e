#!/usr/bin/env bash
# Builds the dialog and starts it. Installs the missing Debian packages that building and running it
# need first (not those only the tests need).
#
# Only the dialog's program is built, in the test command's folder and with its settings (build/, of
# the Check type: optimised, without debug information or link-time optimisation), so that whatever
# the test command compiled is used here as it stands, and what this compiles the test command reuses.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --run
# Configured where the folder is new or was configured otherwise (the test command's first stage
# leaves out the windows); the build configures anew by itself when a CMakeLists.txt has changed.
settings=(CMAKE_BUILD_TYPE:STRING=Check QUORVEL_BUILD_GUI:BOOL=ON QUORVEL_WERROR:BOOL=ON)
for setting in "${settings[@]}"; do
  if ! grep -qx "$setting" build/CMakeCache.txt 2>/dev/null; then
    cmake -S . -B build "${settings[@]/#/-D}"
    break
  fi
done
cmake --build build -j "$(nproc)" --target Quorvel
exec build/app/Quorvel "$@"
