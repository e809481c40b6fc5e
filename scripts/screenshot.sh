#!/usr/bin/env bash
# Builds Quorvel, starts it on a virtual display and writes screenshots of its dialog to docs/. Builds in
# ./build, or in the folder named by BUILD_DIR.
#   screenshot.sh            the dialog as it opens: docs/screenshot-dialog.png
#   screenshot.sh commands   driven from the keyboard: 0.1 typed and "转16进制" clicked
#                            (docs/screenshot-to-hex.png), then a 17-byte double-precision text and its
#                            "转浮点" clicked, with the refusal's message box open
#                            (docs/screenshot-refused-double-hex.png)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-dialog}
case "$mode" in
  dialog) bash scripts/deps.sh imagemagick x11-utils ;;
  commands) bash scripts/deps.sh imagemagick x11-utils xdotool ;;
  *) echo "usage: $0 [dialog|commands]" >&2; exit 2 ;;
esac
build=${BUILD_DIR:-build}
# Configured again every time, so that a folder configured before the dialog existed gets its target.
cmake -S . -B "$build" -DQUORVEL_BUILD_GUI=ON >/dev/null
cmake --build "$build" --target Quorvel -j "$(nproc)"

mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the virtual display: start the dialog, wait until its window is mapped, then for each
# step send its keys and capture the screen. Without a window manager the dialog has the keyboard
# focus as soon as it shows, on "取消"; Tab walks the template's tab order from there.
cat >"$work/capture.sh" <<'CAPTURE'
#!/usr/bin/env bash
set -euo pipefail
program=$1 work=$2 mode=$3
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if xwininfo -root -tree | grep -q 'Quorvel by Tavrenko'; then break; fi
  sleep 0.2
done
sleep 0.5  # let the first paint finish
if [[ "$mode" == dialog ]]; then
  import -window root "$work/dialog.png"
  exit 0
fi
# Tab to the value (1002), replace it, Tab to "转16进制" (1003) and press it.
xdotool key Tab ctrl+a
xdotool type --delay 20 '0.1'
xdotool key Tab space
sleep 0.5
import -window root "$work/to-hex.png"
# On to the double-precision pattern (1004, 1005), 17 bytes, then its "转浮点" (1006, 1007).
xdotool key Tab Tab ctrl+a
xdotool type --delay 20 '0x123456789ABCDEF'
xdotool key Tab Tab space
for _ in $(seq 25); do
  # The box is a second top-level window with the application title.
  if xwininfo -root -tree | grep -q '"Quorvel": ("Quorvel"'; then break; fi
  sleep 0.2
done
sleep 0.5
import -window root "$work/refused-double-hex.png"
CAPTURE

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$work/capture.sh" "$PWD/$build/app/Quorvel" "$work" "$mode"
# The screen is black around the window: trimming leaves the window alone.
shots=(dialog)
[[ "$mode" == commands ]] && shots=(to-hex refused-double-hex)
for shot in "${shots[@]}"; do
  convert "$work/$shot.png" -trim +repage "docs/screenshot-$shot.png"
  echo "wrote docs/screenshot-$shot.png ($(identify -format '%wx%h' "docs/screenshot-$shot.png"))"
done
