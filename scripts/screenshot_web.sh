#!/usr/bin/env bash
# Builds the page, serves it on 127.0.0.1 and writes the README's pictures of it to docs/, taken by
# Debian's chromium (headless, through playwright-core from npm):
#   docs/screenshot-web-desktop.png  0.3 in e4m3fn, 1280 px wide, beside the table of all its values
#   docs/screenshot-web-phone.png    0.1 in binary32, 360 px wide, the bits wrapping by byte
#   docs/screenshot-web-decimal.png  -7.50 in decimal64dpd, 1280 px wide, its combination field and declets
# Builds in ./build-web; installs the Debian packages and playwright-core it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --web chromium
bash scripts/web.sh --build-only build-web/site
bash tests/web/page_test.sh --install build-web/node

server_out=$(mktemp)
bash scripts/web.sh --serve build-web/site >"$server_out" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_out"' EXIT
address=
for _ in $(seq 100); do
  address=$(grep -o 'http://[^ ]*' "$server_out" || true)
  [[ -n $address ]] && break
  sleep 0.1
done
[[ -n $address ]] || { echo "error: the page's server printed no address" >&2; exit 1; }

mkdir -p docs
QUORVEL_PAGE=$address QUORVEL_NODE_MODULES=$PWD/build-web/node QUORVEL_CHROMIUM=$(command -v chromium) \
  node tests/web/screenshots.mjs docs
