#!/usr/bin/env bash
# Throughput and peak memory of `quorvel-cli batch`, beside
#   - the I/O floor: bench/line_copy, which copies the same input line by line (fgets/fputs);
#   - the baseline: bench/baseline_batch, a strtod/strtoul + snprintf converter writing the same layouts;
# all timed in the same run on the same generated inputs (2,000,000 lines per mode by default), and
# the instructions each spends per line, counted by callgrind on SMALL_LINES lines (a count, not a
# time: it holds across machines and load).
#
# Usage: bench/batch_throughput.sh [BUILD_DIR]
#   BUILD_DIR defaults to ./build. It is configured (Release, no GUI, no tests) when it holds no build
#   yet; an existing one is used as it is configured, so configure it with -DCMAKE_BUILD_TYPE=Release.
# Environment: LINES (default 2000000), SMALL_LINES (default 200000, also the callgrind count),
# RUNS (default 3; the best counts), TMPDIR (where the inputs and outputs go, several hundred MB),
# CALLGRIND=0 to skip the instruction counts.
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-./build}
lines=${LINES:-2000000}
small_lines=${SMALL_LINES:-200000}
runs=${RUNS:-3}
decimals=9
# The goals, in every mode: at least this many times as fast as the baseline, at most this many times
# the line copy's time (both in the same run), at most this many instructions a line.
goal_speedup=10
goal_vs_floor=1.3
goal_instructions=450

die() { echo "batch_throughput: $*" >&2; exit 1; }

# --- Build -----------------------------------------------------------------------------------------
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_GUI=OFF -DQUORVEL_BUILD_TESTS=OFF \
    >/dev/null || die "cannot configure $build"
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j "$(nproc)" --target quorvel-cli line_copy baseline_batch gen_inputs >/dev/null ||
  die "build failed in $build"
cli="$build/cli/quorvel-cli"
tools="$build/bench"
[[ "$build_type" == Release ]] || echo "warning: $build is a '$build_type' build; Release is the one to quote" >&2

# Peak memory needs GNU time; install it when missing and allowed to.
gnu_time=/usr/bin/time
if [[ ! -x "$gnu_time" ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get install -y time >/dev/null 2>&1 || true
  elif command -v sudo >/dev/null; then
    sudo apt-get install -y time >/dev/null 2>&1 || true
  fi
fi
[[ -x "$gnu_time" ]] || echo "warning: /usr/bin/time (package time) is missing; peak memory is not measured" >&2

# Instruction counts need valgrind; install it the same way.
count_instructions=${CALLGRIND:-1}
if [[ "$count_instructions" != 0 ]] && ! command -v valgrind >/dev/null; then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get install -y valgrind >/dev/null 2>&1 || true
  elif command -v sudo >/dev/null; then
    sudo apt-get install -y valgrind >/dev/null 2>&1 || true
  fi
  command -v valgrind >/dev/null ||
    { echo "warning: valgrind is missing; instructions per line are not counted" >&2; count_instructions=0; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-throughput.XXXXXX")
trap 'rm -rf "$work"' EXIT

modes=(decimal single double)
declare -A direction=([decimal]=0 [single]=1 [double]=1)
declare -A precision=([decimal]=0 [single]=0 [double]=1)
declare -A title=([decimal]="float to hex" [single]="single hex to float" [double]="double hex to float")

# --- Inputs ----------------------------------------------------------------------------------------
for mode in "${modes[@]}"; do
  "$tools/gen_inputs" "$mode" "$lines" "$work/$mode.txt"
  head -n "$small_lines" "$work/$mode.txt" >"$work/$mode.small.txt"
done

# --- Timing ---------------------------------------------------------------------------------------
# One run: "wall cpu" in seconds, cpu being user + system time. Stdout (the progress lines) goes to
# /dev/null; the output file is removed beforehand so that no run pays for truncating the previous
# one's. On a machine shared with other work the wall time suffers first; the CPU time shows what
# the program itself spent.
TIMEFORMAT='%3R %3U %3S'
time_once() {
  local output=$1
  shift
  rm -f "$output"
  { time "$@" >/dev/null 2>"$work/stderr"; } 2>"$work/times" || die "failed: $* ($(cat "$work/stderr"))"
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/times"
}

# The smaller of two times.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

echo "Quorvel batch throughput: $lines lines per mode, $decimals decimals, best of $runs runs"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1); build: $build ($build_type)"
echo "files in $work ($(df -T "$work" | awk 'NR == 2 { print $2 }')); load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

declare -A t_quorvel t_baseline t_floor c_quorvel c_baseline c_floor
for mode in "${modes[@]}"; do
  in="$work/$mode.txt"
  args=("${direction[$mode]}" "$in" "$work/out.txt" "$decimals" "${precision[$mode]}")
  # The three programs take turns, run after run, so that a machine whose speed drifts slows each of
  # them alike; each keeps its best wall and its best CPU time.
  for ((r = 0; r < runs; r++)); do
    read -r wall cpu < <(time_once "$work/out.txt" "$cli" batch "${args[@]}")
    t_quorvel[$mode]=$(least "${t_quorvel[$mode]:-}" "$wall") c_quorvel[$mode]=$(least "${c_quorvel[$mode]:-}" "$cpu")
    if ((r == 0)); then
      # Every input line must have given one output line.
      got=$(wc -l <"$work/out.txt")
      [[ "$got" -eq "$lines" ]] || die "$mode: quorvel-cli wrote $got lines for $lines"
      sample_quorvel=$(head -n 1 "$work/out.txt" | tr -d '\r')
    fi
    read -r wall cpu < <(time_once "$work/out.txt" "$tools/baseline_batch" "${args[@]}")
    t_baseline[$mode]=$(least "${t_baseline[$mode]:-}" "$wall") c_baseline[$mode]=$(least "${c_baseline[$mode]:-}" "$cpu")
    if ((r == 0)); then sample_baseline=$(head -n 1 "$work/out.txt" | tr -d '\r'); fi
    read -r wall cpu < <(time_once "$work/copy.txt" "$tools/line_copy" "$in" "$work/copy.txt")
    t_floor[$mode]=$(least "${t_floor[$mode]:-}" "$wall") c_floor[$mode]=$(least "${c_floor[$mode]:-}" "$cpu")
  done
  rm -f "$work/out.txt" "$work/copy.txt"
  printf '%-20s first line  quorvel: %s\n%-20s             baseline: %s\n' \
    "${title[$mode]}" "${sample_quorvel:0:100}" "" "${sample_baseline:0:100}"
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

rate() { awk -v n="$lines" -v t="$1" 'BEGIN { printf "%.0f", n / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
meets() { awk -v v="$1" -v op="$2" -v goal="$3" 'BEGIN { ok = op == ">=" ? v >= goal : v <= goal; print ok ? "yes" : "NO" }'; }

# table NAME QUORVEL BASELINE FLOOR: the three times of every mode (names of associative arrays).
table() {
  local -n q=$2 b=$3 f=$4
  echo "$1"
  printf '%-20s %10s %10s %10s %13s %13s %13s %9s %9s\n' mode "quorvel s" "baseline s" "floor s" \
    "quorvel l/s" "baseline l/s" "floor l/s" speedup "vs floor"
  for mode in "${modes[@]}"; do
    printf '%-20s %10s %10s %10s %13s %13s %13s %8sx %8sx\n' "${title[$mode]}" "${q[$mode]}" "${b[$mode]}" \
      "${f[$mode]}" "$(rate "${q[$mode]}")" "$(rate "${b[$mode]}")" "$(rate "${f[$mode]}")" \
      "$(ratio "${b[$mode]}" "${q[$mode]}")" "$(ratio "${q[$mode]}" "${f[$mode]}")"
  done
  for mode in "${modes[@]}"; do
    printf '  %-20s speedup >= %s: %-3s   vs floor <= %s: %s\n' "${title[$mode]}" \
      "$goal_speedup" "$(meets "$(ratio "${b[$mode]}" "${q[$mode]}")" '>=' "$goal_speedup")" \
      "$goal_vs_floor" "$(meets "$(ratio "${q[$mode]}" "${f[$mode]}")" '<=' "$goal_vs_floor")"
  done
  echo
}
table "Wall time, best of $runs" t_quorvel t_baseline t_floor
table "CPU time (user + system), best of $runs" c_quorvel c_baseline c_floor
echo "speedup = baseline time / quorvel time; vs floor = quorvel time / line-copy time"
echo

# --- Instructions per line -------------------------------------------------------------------------
if [[ "$count_instructions" != 0 ]]; then
  # callgrind's total for one run of a command on the small input, divided by its lines.
  instructions_per_line() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name" "$@" >/dev/null 2>"$work/callgrind.log" ||
      die "failed under callgrind: $* ($(tail -n 3 "$work/callgrind.log"))"
    local total
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log")
    [[ -n "$total" ]] || die "no instruction count from callgrind for $*"
    awk -v t="$total" -v n="$small_lines" 'BEGIN { printf "%.0f", t / n }'
  }
  echo "Instructions per line (callgrind, $small_lines lines per mode, whole process)"
  printf '%-20s %12s %12s %12s\n' mode quorvel baseline floor
  for mode in "${modes[@]}"; do
    in="$work/$mode.small.txt"
    args=("${direction[$mode]}" "$in" "$work/out.txt" "$decimals" "${precision[$mode]}")
    q=$(instructions_per_line "quorvel.$mode" "$cli" batch "${args[@]}")
    b=$(instructions_per_line "baseline.$mode" "$tools/baseline_batch" "${args[@]}")
    f=$(instructions_per_line "floor.$mode" "$tools/line_copy" "$in" "$work/copy.txt")
    rm -f "$work/out.txt" "$work/copy.txt"
    printf '%-20s %12s %12s %12s   quorvel <= %s: %s\n' "${title[$mode]}" "$q" "$b" "$f" "$goal_instructions" \
      "$(meets "$q" '<=' "$goal_instructions")"
  done
  echo
  # Where quorvel-cli's instructions go: inclusive counts per line of the functions above 3%, but
  # the entry points and the dynamic loader (what link-time optimisation inlined is counted in its
  # caller).
  for mode in "${modes[@]}"; do
    echo "quorvel-cli batch, ${title[$mode]}: inclusive instructions per line"
    callgrind_annotate --inclusive=yes "$work/callgrind.quorvel.$mode" 2>/dev/null |
      awk -v n="$small_lines" '/^ *[0-9,]+ +\([ 0-9.]+%\) +/ {
          count = $1; gsub(",", "", count)
          match($0, /\( *[0-9.]+%\)/); pct = substr($0, RSTART, RLENGTH); gsub(/[( %)]/, "", pct)
          name = $0; sub(/^ *[0-9,]+ +\([ 0-9.]+%\) +/, "", name); sub(/ \[.*$/, "", name); sub(/^[^:]*:/, "", name)
          if ($0 ~ /ld-linux/ || name ~ /^(main|\(below main\)|__libc_start_main.*)$/ || name ~ /Run\(int, char\*\*\)/) next
          if (pct + 0 >= 3) printf "  %8.0f  %s\n", count / n, name
        }'
  done
  echo
fi

# --- Peak memory -----------------------------------------------------------------------------------
if [[ -x "$gnu_time" ]]; then
  peak_kib() {
    "$gnu_time" -f %M -o "$work/rss" "$cli" batch "$1" "$2" "$work/out.txt" "$decimals" "$3" >/dev/null ||
      die "failed: quorvel-cli batch $*"
    rm -f "$work/out.txt"
    cat "$work/rss"
  }
  echo "Peak memory of quorvel-cli batch (max RSS)"
  printf '%-20s %14s %14s %8s\n' mode "$small_lines lines" "$lines lines" growth
  for mode in "${modes[@]}"; do
    small=$(peak_kib "${direction[$mode]}" "$work/$mode.small.txt" "${precision[$mode]}")
    large=$(peak_kib "${direction[$mode]}" "$work/$mode.txt" "${precision[$mode]}")
    printf '%-20s %10s KiB %10s KiB %7s%%\n' "${title[$mode]}" "$small" "$large" \
      "$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%+.1f", (b - a) * 100 / a }')"
  done
  echo "goal: the same within 10% at both sizes, and under 16 MiB (16384 KiB)"
fi
