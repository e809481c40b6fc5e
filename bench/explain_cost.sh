#!/usr/bin/env bash
# Instructions a row of `quorvel-cli explain` (whole process, counted by callgrind: a count, not a
# time, so it holds across machines and load) and the wall time, on generated inputs:
#   binary64      random 64-bit patterns, 0x%016X, one a line
#   binary32      random 32-bit patterns
#   binary128-sub binary128 subnormals: random sign and 112-bit fraction, exponent 0
#   x87           random 80-bit patterns
#   long-decimal  decimals of 10,000 random significant digits, exponents -300..300, into binary64
# Then the worst single values, each explained by a process of its own: the smallest and largest
# subnormals and the largest finite value of binary256, e19m236 (its layout under an eXmY name) and
# x87, and into each a decimal of 1,000,000 random significant digits a few times the smallest
# subnormal (the rounding keeps the most digits there, and the exact value and the error are the
# longest), and one with an exponent of 1,000,000 digits; their instructions and the least processor
# time (user and system) of RUNS runs, against the goal of 50 ms each, then the worst of each format.
# Each input is made by a seeded generator, so every run sees the same rows.
#
# Usage: bench/explain_cost.sh [BUILD_DIR]
#   BUILD_DIR defaults to ./build. It is configured (Release, no GUI, no tests) when it holds no build
#   yet; an existing one is used as it is configured.
# Environment: ROWS (default 10000: binary64 and binary32; a tenth of it for binary128-sub and x87, a
# hundredth for long-decimal), RUNS (default 5: runs of each worst value), TMPDIR (where the inputs
# go, some 20 MB).
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-./build}
rows=${ROWS:-10000}
runs=${RUNS:-5}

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
import math, random, sys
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

# The worst values: NAME.FORMAT.txt, one line each, from a generator of their own so that ROWS does
# not change them. x87 keeps its integer bit: its largest subnormal is 0x0000_7FFF..., its largest
# finite value has the bit set.
r = random.Random(2027)
def million_digits():
    return str(r.randrange(1, 10)) + "." + "".join(str(r.randrange(10)) for _ in range(999_999))
for name, exponent_bits, fraction_bits, integer_bit in (("binary256", 19, 236, False), ("e19m236", 19, 236, False),
                                                        ("x87", 15, 64, True)):
    digits = (1 + exponent_bits + fraction_bits) // 4
    trailing = fraction_bits - 1 if integer_bit else fraction_bits
    # The smallest subnormal, 2^-t, lies in [10^(k-1), 10^k): a decimal of exponent k is 1 to 100 times
    # it, a subnormal of few bits whose exact value is nearly as long as the smallest's.
    t = trailing - (2 - 2 ** (exponent_bits - 1))
    k = -math.floor(t * math.log10(2))
    values = {
        "smallest-subnormal": "0x%0*X" % (digits, 1),
        "largest-subnormal": "0x%0*X" % (digits, 2 ** trailing - 1),
        "largest-finite": "0x%0*X" % (digits, (2 ** exponent_bits - 2) << fraction_bits | (2 ** fraction_bits - 1)),
        "million-digits": f"{million_digits()}e{k}",
        "million-digit-exponent": "1.5e-" + str(r.randrange(1, 10)) + "".join(str(r.randrange(10)) for _ in range(999_999)),
    }
    for value, line in values.items():
        write(f"{value}.{name}", [line])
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

# The worst values, a process each: instructions, and the least processor time of `runs` runs.
cpu_ms() {
  local TIMEFORMAT='%3U %3S' times
  times=$({ time "$cli" explain "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$times" 'BEGIN { split(t, a, " "); printf "%.1f", 1000 * (a[1] + a[2]) }'
}
echo
echo "worst values, a process each; ms: the least processor time (user + system) of $runs runs, goal 50"
printf '%-10s %-23s %16s %9s\n' format value instructions ms
declare -A worst_ms worst_value
for format in binary256 e19m236 x87; do
  for value in smallest-subnormal largest-subnormal largest-finite million-digits million-digit-exponent; do
    input="$work/$value.$format.txt"
    total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" explain --format "$format" <"$input" 2>&1 >/dev/null |
      sed -n 's/.*refs: *//p' | tr -d ,)
    [[ -n "$total" ]] || die "callgrind gave no count for $value in $format"
    best=
    for ((i = 0; i < runs; i++)); do
      ms=$(cpu_ms --format "$format" <"$input")
      if [[ -z "$best" ]] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
    done
    over=$(awk -v a="$best" 'BEGIN { print (a > 50 ? "  over the goal" : "") }')
    printf '%-10s %-23s %16d %9s%s\n' "$format" "$value" "$total" "$best" "$over"
    if [[ -z "${worst_ms[$format]:-}" ]] || awk -v a="$best" -v b="${worst_ms[$format]}" 'BEGIN { exit !(a > b) }'; then
      worst_ms[$format]=$best
      worst_value[$format]=$value
    fi
  done
done
echo "the worst of each format:"
for format in binary256 e19m236 x87; do
  printf '%-10s %-23s %26s\n' "$format" "${worst_value[$format]}" "${worst_ms[$format]}"
done
