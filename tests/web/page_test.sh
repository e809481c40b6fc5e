#!/usr/bin/env bash
# Runs the page's tests in Debian's chromium, driven by playwright-core from npm (which downloads no
# browser), against the page served by scripts/web.sh and quorvel-cli.
# Usage: page_test.sh --install WORK            npm ci of this folder's package-lock.json into WORK
#        page_test.sh WORK SITE CLI TEST.mjs    serve SITE, run TEST.mjs with node's test runner
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [[ ${1:-} == --install ]]; then
  work=$2
  mkdir -p "$work"
  # Installed once for each lock file: the same lock again reuses what is there.
  if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [[ ! -d $work/node_modules/playwright-core ]]; then
    cp "$here/package.json" "$here/package-lock.json" "$work/"
    (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) ||
      { rm -f "$work/package-lock.json"; echo "error: npm ci of playwright-core failed" >&2; exit 1; }
  fi
  exit 0
fi

[[ $# -eq 4 ]] || { echo "usage: page_test.sh WORK SITE CLI TEST.mjs" >&2; exit 2; }
work=$1 site=$2 cli=$3 test=$4
[[ -d $work/node_modules/playwright-core ]] || { echo "error: playwright-core is not in $work" >&2; exit 1; }

# The server's first line is the page's address.
server_out=$(mktemp)
bash "$root/scripts/web.sh" --serve "$site" >"$server_out" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_out"' EXIT
for _ in $(seq 100); do
  address=$(grep -o 'http://[^ ]*' "$server_out" || true)
  [[ -n $address ]] && break
  kill -0 "$server" 2>/dev/null || { echo "error: the page's server stopped" >&2; exit 1; }
  sleep 0.1
done
[[ -n $address ]] || { echo "error: the page's server printed no address" >&2; exit 1; }

QUORVEL_PAGE=$address QUORVEL_SITE=$site QUORVEL_CLI=$cli QUORVEL_NODE_MODULES=$work \
  QUORVEL_CHROMIUM=${QUORVEL_CHROMIUM:-$(command -v chromium)} \
  node --test --test-reporter=tap "$here/$test"
