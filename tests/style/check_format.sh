#!/usr/bin/env bash
# Fails, naming each file, when a C or C++ source of the tree is not as .clang-format writes it.
# Usage: check_format.sh SOURCE_ROOT [CLANG_FORMAT]
set -euo pipefail
root=$1
clang_format=${2:-clang-format}
cd "$root"
command -v "$clang_format" >/dev/null || { echo "check_format: $clang_format not found" >&2; exit 1; }
# The tracked sources where the tree is a git checkout, every source under the code's folders elsewhere.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./node_modules -prune -o \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
[[ ${#files[@]} -gt 0 ]] || { echo "check_format: no source found under $root" >&2; exit 1; }
existing=()
for file in "${files[@]}"; do
  [[ -f "$file" ]] && existing+=("$file")
done
# All the files in as few runs of clang-format as xargs makes: one run a file costs most of the time in
# starting it. It names each place that differs; any other failure is reported as it stands.
status=0
report=$(printf '%s\0' "${existing[@]}" | xargs -0 "$clang_format" --style=file --dry-run --Werror 2>&1 >/dev/null) ||
  status=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "check_format: not formatted by .clang-format (run: $clang_format -i FILE):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
if [[ $status -ne 0 ]]; then
  echo "check_format: $clang_format failed (status $status):" >&2
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "check_format: ${#existing[@]} files formatted"
