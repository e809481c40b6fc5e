#!/usr/bin/env bash
# Builds Quorvel, starts it on a virtual display and writes a screenshot of its dialog to
# docs/screenshot-dialog.png. Builds in ./build, or in the folder named by BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh imagemagick x11-utils
build=${BUILD_DIR:-build}
# Configured again every time, so that a folder configured before the dialog existed gets its target.
cmake -S . -B "$build" -DQUORVEL_BUILD_GUI=ON >/dev/null
cmake --build "$build" --target Quorvel -j "$(nproc)"

mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the virtual display: start the dialog, wait until its window is mapped, capture the screen.
cat >"$work/capture.sh" <<'CAPTURE'
#!/usr/bin/env bash
set -euo pipefail
program=$1 shot=$2
"$program" &
pid=$!
for _ in $(seq 50); do
  if xwininfo -root -tree | grep -q 'Quorvel by Tavrenko'; then break; fi
  sleep 0.2
done
sleep 0.5  # let the first paint finish
import -window root "$shot"
kill "$pid"
wait "$pid" 2>/dev/null || true
CAPTURE

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$work/capture.sh" "$PWD/$build/app/Quorvel" "$work/root.png"
# The screen is black around the window: trimming leaves the window alone.
convert "$work/root.png" -trim +repage docs/screenshot-dialog.png
echo "wrote docs/screenshot-dialog.png ($(identify -format '%wx%h' docs/screenshot-dialog.png))"
