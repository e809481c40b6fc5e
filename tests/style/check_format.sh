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
unformatted=()
for file in "${files[@]}"; do
  [[ -f "$file" ]] || continue
  "$clang_format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "check_format: not formatted by .clang-format (run: $clang_format -i FILE):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
