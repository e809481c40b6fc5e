#!/usr/bin/env bash
# Writes docs/screenshot-progress.png: `quorvel-cli batch` converting a large file in a terminal window
# (xterm on a virtual display), its progress bar caught halfway. Builds in ./build, or in BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh imagemagick x11-utils xterm
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target quorvel-cli -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Enough lines that the run lasts some seconds.
seq 1 30000000 | sed 's/$/.125/' >"$work/values.txt"

cat >"$work/capture.sh" <<'CAPTURE'
#!/usr/bin/env bash
set -euo pipefail
cli=$1 work=$2
cd "$work"
xterm -geometry 92x6 -fa Monospace -fs 11 -bg white -fg black -title quorvel-cli \
  -e bash -c "PS1='\$ '; echo '\$ quorvel-cli batch 0 values.txt patterns.txt 9 0'; $cli batch 0 values.txt patterns.txt 9 0; sleep 30" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if xwininfo -root -tree | grep -q '"quorvel-cli"'; then break; fi
  sleep 0.2
done
sleep 2.5  # past the first frames of the bar
import -window root "$work/progress.png"
CAPTURE

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$work/capture.sh" "$PWD/$build/cli/quorvel-cli" "$work"
mkdir -p docs
convert "$work/progress.png" -trim +repage docs/screenshot-progress.png
echo "wrote docs/screenshot-progress.png ($(identify -format '%wx%h' docs/screenshot-progress.png))"
