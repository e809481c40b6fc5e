#!/usr/bin/env bash
# quorvel-cli's shell completions as a shell uses them. The bash one is driven through its function
# the way bash calls it (COMP_WORDS and COMP_CWORD in, COMPREPLY out), once on its own and once with
# Debian's bash-completion loaded, whose _filedir it then uses for file names. The zsh and fish files
# get their shells' syntax check, and fish a few completions, where those shells are installed.
# Usage: completion_test.sh COMPLETION_DIR [--with-bash-completion]
set -uo pipefail
dir=$1
mode=${2:-}

failures=0
fail() { echo "completion test${mode:+ ($mode)}: $*" >&2; failures=$((failures + 1)); }

if [[ $mode == --with-bash-completion ]]; then
  # shellcheck disable=SC1091
  source /usr/share/bash-completion/bash_completion || { echo "cannot load bash-completion" >&2; exit 1; }
fi
# shellcheck disable=SC1091
source "$dir/quorvel-cli.bash" || { echo "cannot source $dir/quorvel-cli.bash" >&2; exit 1; }
[[ $(complete -p quorvel-cli) == "complete -F _quorvel_cli quorvel-cli" ]] ||
  fail "not registered for quorvel-cli: $(complete -p quorvel-cli 2>&1)"

# Files for the batch slots, with a blank in one name and a folder to descend into.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch in.txt 'in put.txt' notes.md
mkdir inner

# expect "REPLY ..." WORD ...: completing the last WORD (the one under the cursor) offers exactly
# REPLY, in any order; '|' separates replies so that a name may hold a blank. "=" stands alone
# where bash splits "--format=b" at the '=' of COMP_WORDBREAKS.
expect() {
  local expected=$1
  shift
  COMP_WORDS=(quorvel-cli "$@")
  COMP_CWORD=$#
  COMP_LINE="quorvel-cli $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _quorvel_cli quorvel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd '|')
  expected=$(tr '|' '\n' <<<"$expected" | sed '/^$/d' | sort | paste -sd '|')
  [[ "$got" == "$expected" ]] || fail "quorvel-cli $*<TAB>: got '$got', expected '$expected'"
}

all_formats="binary16|half|bfloat16|tf32|binary32|single|binary64|double|x87|binary128|quad|binary160|binary192|binary224|binary256|octuple|e4m3fn|e4m3fnuz|e5m2fnuz|e4m3b11fnuz|e8m0fnu|e3m2fn|e2m3fn|e2m1fn|e5m2|e4m3|e3m4|decimal32|decimal64|decimal128|bid32|bid64|bid128|_Decimal32|_Decimal64|_Decimal128|decimal32dpd|decimal64dpd|decimal128dpd|dpd32|dpd64|dpd128"

# Commands and the options before them.
expect "to-hex|single-to-float|double-to-float|code|signed|batch|explain|--help|--version" ""
expect "single-to-float|signed" s
expect "--version" --v
expect "" unknown ""

# Each command's options; a value after "--" or a plain TEXT gets nothing, not file names.
expect "--decimals|--line-buffered|--help|--" single-to-float -
expect "--decimals|--line-buffered|--help|--" double-to-float --decimals 3 -
expect "" double-to-float --decimals ""
expect "--line-buffered|--help|--" to-hex -
expect "" to-hex ""
expect "" to-hex -- -
expect "--line-buffered|--help|--" code --
expect "--format|--byte-order|--rounding|--saturate|--json|--all|--line-buffered|--help|--" explain --
expect "--quiet|--help|--" batch -

# explain's values, as "--format F", "--format=F" split at '=' and "--format=F" kept whole.
expect "$all_formats" explain --format ""
expect "binary16|bfloat16|binary32|binary64|binary128|binary160|binary192|binary224|binary256|bid32|bid64|bid128" explain 1.5 --format b
expect "double|decimal32|decimal64|decimal128|decimal32dpd|decimal64dpd|decimal128dpd|dpd32|dpd64|dpd128" explain --format d
expect "_Decimal32|_Decimal64|_Decimal128" explain --format _
expect "$all_formats" explain --format =
expect "half" explain --format = h
expect "--format=binary16|--format=binary32|--format=binary64|--format=binary128|--format=binary160|--format=binary192|--format=binary224|--format=binary256" explain --format=bin
expect "nearest-even|nearest-away" explain --rounding n
expect "--rounding=toward-zero" explain --rounding=t
expect "e4m3fn|e4m3fnuz|e4m3b11fnuz|e4m3" explain --format e4
expect "ABCD|DCBA|BADC|CDAB" explain --byte-order ""
expect "DCBA" explain --format double --byte-order D
expect "--format|--byte-order|--rounding|--saturate|--json|--all|--line-buffered|--help|--" explain --format = quad -

# batch DIRECTION INPUT OUTPUT DECIMALS PRECISION: file names in INPUT and OUTPUT only.
expect "0|1" batch ""
expect "in.txt|in put.txt|inner" batch 0 in
expect "in.txt|in put.txt|inner|notes.md" batch 1 in.txt ""
expect "notes.md" batch --quiet 0 in.txt no
expect "notes.md" batch -- 0 in.txt no
expect "" batch 0 in.txt out.txt ""
# "-" for the standard streams; past the first slot, a word that begins with '-' is no option.
expect "-" batch 0 -
expect "-" batch 0 - -
expect "" batch 0 - - -
expect "0|1" batch 1 in.txt out.txt 9 ""
expect "" batch 1 in.txt out.txt 9 0 ""

if [[ -z $mode && -r /usr/share/bash-completion/bash_completion ]]; then
  bash "$0" "$dir" --with-bash-completion || failures=$((failures + 1))
fi

if [[ -z $mode ]]; then
  if command -v zsh >/dev/null; then
    zsh -n "$dir/_quorvel-cli" || fail "zsh finds a syntax error in _quorvel-cli"
    [[ $(head -n 1 "$dir/_quorvel-cli") == "#compdef quorvel-cli" ]] || fail "_quorvel-cli is not a compdef for quorvel-cli"
  else
    echo "completion test: zsh not installed, its file is not checked"
  fi
  if command -v fish >/dev/null; then
    fish --no-execute "$dir/quorvel-cli.fish" || fail "fish finds a syntax error in quorvel-cli.fish"
    fish_complete() {
      HOME=$work fish --no-config -c "source '$dir/quorvel-cli.fish'; complete -C '$1'" | cut -f 1 | sort | paste -sd '|'
    }
    [[ $(fish_complete "quorvel-cli ") == *"batch|code|double-to-float|explain|signed|single-to-float|to-hex"* ]] ||
      fail "fish offers no commands: $(fish_complete "quorvel-cli ")"
    [[ $(fish_complete "quorvel-cli explain --format b") == "bfloat16|bid128|bid32|bid64|binary128|binary16|binary160|binary192|binary224|binary256|binary32|binary64" ]] ||
      fail "fish offers wrong formats: $(fish_complete "quorvel-cli explain --format b")"
    [[ $(fish_complete "quorvel-cli batch 0 in") == "in put.txt|in.txt|inner/" ]] ||
      fail "fish offers no input file: $(fish_complete "quorvel-cli batch 0 in")"
    [[ $(fish_complete "quorvel-cli batch 0 - -") == "-|--help" ]] ||
      fail "fish offers no '-' for OUTPUT: $(fish_complete "quorvel-cli batch 0 - -")"
    [[ $(fish_complete "quorvel-cli batch 0 - out.txt ") == "" ]] ||
      fail "fish counts '-' as no slot: $(fish_complete "quorvel-cli batch 0 - out.txt ")"
    [[ $(fish_complete "quorvel-cli batch 0 in.txt out.txt ") == "" ]] ||
      fail "fish offers something for DECIMALS: $(fish_complete "quorvel-cli batch 0 in.txt out.txt ")"
  else
    echo "completion test: fish not installed, its file is not checked"
  fi
fi

((failures == 0)) || exit 1
echo "completion test${mode:+ ($mode)}: passed"
