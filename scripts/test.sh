#!/usr/bin/env bash
# Builds Quorvel and runs every test: the plain build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target. Installs missing Debian packages.
# QUORVEL_FUZZ_SECONDS sets the fuzzing time per target (default 10; 0 skips fuzzing).
#
# Two builds, each target compiled once in each: the plain one (GCC, no link-time optimisation, which
# only the release and benchmark builds need), and one with clang under the sanitizers that also holds
# the fuzz targets, so fuzzing builds nothing more. Each stage's time is printed as it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage_started=$SECONDS
stage() {
  local now=$SECONDS
  [[ -n ${stage_name:-} ]] && echo "== ${stage_name}: $((now - stage_started)) s"
  stage_name=$1
  stage_started=$now
  echo "== $1"
}

stage "packages"
bash scripts/deps.sh clang libclang-rt-dev
jobs=$(nproc)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

stage "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_BUILD_GUI=ON -DQUORVEL_WERROR=ON -DQUORVEL_LTO=OFF \
  >/dev/null
cmake --build build -j "$jobs"

stage "tests"
ctest --test-dir build -j "$jobs" --output-on-failure

stage "build under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets"
bash scripts/fuzz.sh --configure-only
cmake --build build-fuzz -j "$jobs"

stage "the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-fuzz -j "$jobs" --output-on-failure

seconds=${QUORVEL_FUZZ_SECONDS:-10}
if [[ "$seconds" != 0 ]]; then
  stage "fuzzing, ${seconds}s a target"
  bash scripts/fuzz.sh "$seconds"
fi
stage "done"
echo "== all stages: $((SECONDS - started)) s"
