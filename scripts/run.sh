#!/usr/bin/env bash
# Builds Quorvel and starts the dialog. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_BUILD_GUI=ON
cmake --build build -j "$(nproc)"

if [[ -x build/app/Quorvel ]]; then
  exec build/app/Quorvel "$@"
fi
exec build/cli/quorvel-cli --help
