#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# each for a bounded time, starting from its committed corpus, as many side by side as there are
# processors. The build folder is the one the test command runs its sanitizer tests in, configured the
# same way here, so neither builds twice.
# Usage: fuzz.sh [SECONDS_PER_TARGET=60] [TARGET ...]
#        fuzz.sh --configure-only     (configures build-fuzz and stops)
#        fuzz.sh --built SECONDS ...  (build-fuzz is configured and built: runs the targets only)
# An input that breaks a property is left in build-fuzz/findings/TARGET/; copy it into
# tests/fuzz/corpus/TARGET/ so the plain replay test keeps checking it.
set -euo pipefail
cd "$(dirname "$0")/.."

built=false
if [[ "${1:-}" == --built ]]; then
  built=true
  shift
else
  bash scripts/deps.sh --build clang libclang-rt-dev
  cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Check \
    -DQUORVEL_FUZZ=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_GUI=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
  [[ "${1:-}" == --configure-only ]] && exit 0
fi

seconds=${1:-60}
shift || true
targets=("$@")

# The targets are listed once, in tests/fuzz/CMakeLists.txt, which writes them out when configured.
[[ ${#targets[@]} -gt 0 ]] || mapfile -t targets <build-fuzz/tests/fuzz/targets.txt
$built || cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

# One target's run; its report goes to build-fuzz/TARGET.log, and a finding fails it.
fuzz() {
  local target=$1 work=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1
  mkdir -p "$work" "$findings"
  if ! build-fuzz/tests/fuzz/${target}_fuzz "$work" "tests/fuzz/corpus/$target" -max_total_time="$seconds" \
      -max_len=4096 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" >"build-fuzz/$target.log" 2>&1; then
    echo "FINDING in $target: see build-fuzz/$target.log and $findings/" >&2
    tail -n 30 "build-fuzz/$target.log" >&2
    return 1
  fi
  grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" | sed "s/^/  $target /" || true
}

echo "fuzzing ${targets[*]} for ${seconds}s each, $(nproc) at a time"
status=0
running=0
for target in "${targets[@]}"; do
  if ((running == $(nproc))); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
