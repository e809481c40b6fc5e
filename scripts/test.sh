#!/usr/bin/env bash
# Builds Quorvel and runs every test: the plain build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target. Installs missing Debian packages.
# QUORVEL_FUZZ_SECONDS sets the fuzzing time per target (default 10; 0 skips fuzzing).
#
# Two builds, each target compiled once in each, both of the Check type (optimised, but without debug
# information or link-time optimisation; the tests' own code unoptimised; the sources of each Qt target
# and each test program compiled as one, GoogleTest's headers precompiled): the plain one with GCC,
# and one with clang under the sanitizers, with the code's assertions on, that also holds the fuzz
# targets, so fuzzing builds nothing more. The sanitizers' pass runs each test program whole (or in a
# few shards) rather than once per test, and leaves out the tests labelled "script", which run none
# of the compiled code, and the package's test, which checks the packaging. The Python references
# work their answers out in the plain pass and read them back in the sanitizers' pass.
#
# Nothing waits that need not: while the packages for the build install, what needs no Qt compiles;
# once they are in, the packages only the tests need install, and the sanitizer build compiles at a
# lower priority, while the plain build compiles and its tests run; each is waited for where it is
# first needed. Each stage's time is printed as it ends (a background job's time is inside the stages
# it overlaps).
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
# A build still running in the background when the script stops (on a failure) is stopped with it, its
# whole process group. (A package install is left to finish: stopping dpkg halfway would harm the system.)
stop_background_builds() {
  if [[ -n ${sanitizer_build:-} ]]; then kill -- -"$sanitizer_build" 2>/dev/null || true; fi
  if [[ -n ${early_build:-} ]]; then kill -- -"$early_build" 2>/dev/null || true; fi
}
trap stop_background_builds EXIT

# Waits for the background job $1; on failure prints its log $2 and stops.
await() {
  if ! wait "$1"; then
    cat "$2" >&2
    echo "error: $3 failed (log above, in $2)" >&2
    exit 1
  fi
}

jobs=$(nproc)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p build build-fuzz

stage "packages for the build (meanwhile: what needs no Qt)"
# The references' answers, worked out by the plain pass and read back by the sanitizers' pass.
export QUORVEL_REFERENCE_CACHE=$PWD/build/reference-answers
rm -rf "$QUORVEL_REFERENCE_CACHE"
if ! bash scripts/deps.sh --check --build clang libclang-rt-dev; then
  bash scripts/deps.sh --build clang libclang-rt-dev >build/build-packages.log 2>&1 &
  build_packages=$!
  # The compiler and GoogleTest come with the machine: the plain build, configured for now without
  # the windows, compiles what needs no Qt (the command-line tool and most tests) while Qt installs,
  # as far as it gets; what is left then is compiled with the rest, and a failure here is reported by
  # the build after the install. Where the compiler or GoogleTest is missing, nothing is built here.
  # At a lower priority: the install, which mostly keeps one processor busy, is what the next stage
  # waits for.
  rm -f build/early-configured
  setsid nice -n 10 bash -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=Check -DQUORVEL_BUILD_GUI=OFF -DQUORVEL_WERROR=ON &&
    touch build/early-configured && exec cmake --build build -j "$1"' \
    early-build "$jobs" >build/early-build.log 2>&1 &
  early_build=$!
  await "$build_packages" build/build-packages.log "installing the packages for the build"
  cat build/build-packages.log
  # The configuration is let finish (stopped halfway, it could leave the folder unusable); the
  # compiles are stopped, and make deletes what it was writing.
  while kill -0 "$early_build" 2>/dev/null && [[ ! -e build/early-configured ]]; do sleep 0.2; done
  kill -- -"$early_build" 2>/dev/null || true
  wait "$early_build" || true
  early_build=
fi

bash scripts/deps.sh clang libclang-rt-dev >build/packages.log 2>&1 &
packages=$!
# Configured before the tools the tests look for are installed, both builds warn of tests they leave
# out; configured once more after the packages are in, they add them.
bash scripts/fuzz.sh --configure-only >build-fuzz/configure.log 2>&1 ||
  { cat build-fuzz/configure.log >&2; exit 1; }
setsid nice -n 10 cmake --build build-fuzz -j "$jobs" >build-fuzz/build.log 2>&1 &
sanitizer_build=$!

stage "build (meanwhile: the packages for the tests, the sanitizer build)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Check -DQUORVEL_BUILD_GUI=ON -DQUORVEL_WERROR=ON >build/configure.log 2>&1 ||
  { cat build/configure.log >&2; exit 1; }
cmake --build build -j "$jobs"

stage "packages for the tests"
await "$packages" build/packages.log "installing the packages for the tests"
cat build/packages.log
cmake -S . -B build >/dev/null
cmake --build build -j "$jobs"

stage "tests (meanwhile: the sanitizer build)"
ctest --test-dir build -j "$jobs" --output-on-failure

stage "build under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets"
await "$sanitizer_build" build-fuzz/build.log "the sanitizer build"
tail -n 1 build-fuzz/build.log
cmake -S . -B build-fuzz >/dev/null
cmake --build build-fuzz -j "$jobs"

stage "the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-fuzz -j "$jobs" --output-on-failure --label-exclude '^(script|package)$'

seconds=${QUORVEL_FUZZ_SECONDS:-10}
if [[ "$seconds" != 0 ]]; then
  stage "fuzzing, ${seconds}s a target"
  bash scripts/fuzz.sh --built "$seconds"
fi
stage "done"
echo "== all stages: $((SECONDS - started)) s"
