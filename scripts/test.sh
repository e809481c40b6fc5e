#!/usr/bin/env bash
# Builds Quorvel and runs every test: the plain build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target. Installs missing Debian packages.
# QUORVEL_FUZZ_SECONDS sets the fuzzing time per target (default 10; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh clang libclang-rt-dev
jobs=$(nproc)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_BUILD_GUI=ON -DQUORVEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

seconds=${QUORVEL_FUZZ_SECONDS:-10}
if [[ "$seconds" != 0 ]]; then
  echo "== fuzzing, ${seconds}s a target"
  bash scripts/fuzz.sh "$seconds"
fi

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_GUI=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --output-on-failure
