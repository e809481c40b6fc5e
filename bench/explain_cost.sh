#!/usr/bin/env bash
# Instructions a row of `quorvel-cli explain` (whole process, counted by callgrind: a count, not a
# time, so it holds across machines and load) and the wall time, on generated inputs:
#   binary64      random 64-bit patterns, 0x%016X, one a line
#   binary32      random 32-bit patterns
#   binary128-sub binary128 subnormals: random sign and 112-bit fraction, exponent 0
#   x87           random 80-bit patterns
#   long-decimal  decimals of 10,000 random significant digits, exponents -300..300, into binary64
# Each input is made by a seeded generator, so every run sees the same rows.
#
# Usage: bench/explain_cost.sh [BUILD_DIR]
#   BUILD_DIR defaults to ./build. It is configured (Release, no GUI, no tests) when it holds no build
#   yet; an existing one is used as it is configured.
# Environment: ROWS (default 10000: binary64 and binary32; a tenth of it for binary128-sub and x87, a
# hundredth for long-decimal), TMPDIR (where the inputs go, a few MB).
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-./build}
rows=${ROWS:-10000}

die() { echo "explain_cost: $*" >&2; exit 1; }

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_GUI=OFF -DQUORVEL_BUILD_TESTS=OFF \
    >/dev/null || die "cannot configure $build"
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j "$(nproc)" --target quorvel-cli >/dev/null || die "build failed in $build"
cli="$build/cli/quorvel-cli"
[[ "$build_type" == Release ]] || echo "warning: $build is a '$build_type' build; Release is the one to quote" >&2
command -v valgrind >/dev/null || die "valgrind is needed (apt-get install valgrind)"
command -v python3 >/dev/null || die "python3 is needed to make the inputs"

work=$(mktemp -d "${TMPDIR:-/tmp}/explain_cost.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$rows" <<'EOF'
import random, sys
work, rows = sys.argv[1], int(sys.argv[2])
r = random.Random(2026)
def write(name, lines):
    with open(f"{work}/{name}.txt", "w") as f:
        f.writelines(line + "\n" for line in lines)
write("binary64", ("0x%016X" % r.getrandbits(64) for _ in range(rows)))
write("binary32", ("0x%08X" % r.getrandbits(32) for _ in range(rows)))
write("binary128-sub", ("0x%032X" % (r.getrandbits(1) << 127 | r.getrandbits(112)) for _ in range(max(rows // 10, 1))))
write("x87", ("0x%020X" % r.getrandbits(80) for _ in range(max(rows // 10, 1))))
def decimal():
    digits = str(r.randrange(1, 10)) + "".join(str(r.randrange(10)) for _ in range(9999))
    return f"{digits[0]}.{digits[1:]}e{r.randrange(-300, 301)}"
write("long-decimal", (decimal() for _ in range(max(rows // 100, 1))))
EOF

# The process with no row at all: what every count below includes once.
empty=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" explain </dev/null 2>&1 >/dev/null |
  sed -n 's/.*refs: *//p' | tr -d ,)
echo "explain, $build_type build; instructions a row are the whole process's divided by its rows"
echo "(a process that reads no row: $empty instructions)"
printf '%-14s %7s %16s %12s %9s\n' input rows instructions "a row" "wall s"
for name in binary64 binary32 binary128-sub x87 long-decimal; do
  input="$work/$name.txt"
  n=$(wc -l <"$input")
  total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" explain <"$input" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ,)
  [[ -n "$total" ]] || die "callgrind gave no count for $name"
  start=$(date +%s.%N)
  "$cli" explain <"$input" >/dev/null
  end=$(date +%s.%N)
  printf '%-14s %7d %16d %12d %9.3f\n' "$name" "$n" "$total" $((total / n)) "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
done
