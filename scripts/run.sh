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
cmake -S . -B build -DCMAKE_BUILD_TYPE=Check -DQUORVEL_BUILD_GUI=ON -DQUORVEL_WERROR=ON
cmake --build build -j "$(nproc)" --target Quorvel
exec build/app/Quorvel "$@"
