#!/usr/bin/env bash
# Builds Quorvel, starts it on a virtual display and writes screenshots of its dialog to docs/. Builds in
# ./build, or in the folder named by BUILD_DIR.
#   screenshot.sh            the dialog as it opens: docs/screenshot-dialog.png
#   screenshot.sh commands   driven from the keyboard: 0.1 typed and "转16进制" clicked
#                            (docs/screenshot-to-hex.png), then a 17-byte double-precision text and its
#                            "转浮点" clicked, with the refusal's message box open
#                            (docs/screenshot-refused-double-hex.png)
#   screenshot.sh refusal    the same refusal under a window manager (openbox), the box with its title
#                            bar and whole caption (docs/screenshot-refusal-box.png)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-dialog}
case "$mode" in
  dialog) bash scripts/deps.sh imagemagick x11-utils ;;
  commands) bash scripts/deps.sh imagemagick x11-utils xdotool ;;
  refusal) bash scripts/deps.sh imagemagick x11-utils xdotool openbox ;;
  *) echo "usage: $0 [dialog|commands|refusal]" >&2; exit 2 ;;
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
# shellcheck source=tests/support/x_windows.sh
source "$QUORVEL_X_WINDOWS"
program=$1 work=$2 mode=$3
wm=
if [[ "$mode" == refusal ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  wait_for manages_windows || true
fi
"$program" &
pid=$!
trap 'kill "$pid" $wm 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if xwininfo -root -tree | grep -q 'Quorvel by Tavrenko'; then break; fi
  sleep 0.2
done
sleep 0.5  # let the first paint finish
if [[ "$mode" == dialog ]]; then
  import -window root "$work/dialog.png"
  exit 0
fi
if [[ "$mode" == refusal ]]; then
  # Tab to the double-precision pattern (1005), a 17-byte text, then its "转浮点" (1007).
  xdotool key Tab Tab Tab Tab ctrl+a
  xdotool type --delay 20 '0x123456789ABCDEF'
  xdotool key Tab Tab space
  box=
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1 || true)
    [[ -n "$box" ]] && break
    sleep 0.2
  done
  [[ -n "$box" ]] || { echo "the refusal box did not show" >&2; exit 1; }
  sleep 0.5
  # The box with its frame and title bar, and some of the dialog around it.
  eval "$(xdotool getwindowgeometry --shell "$box")"
  import -window root -crop "$((WIDTH + 120))x$((HEIGHT + 120))+$((X - 60))+$((Y - 80))" +repage "$work/refusal-box.png"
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

QUORVEL_X_WINDOWS="$PWD/tests/support/x_windows.sh" xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash "$work/capture.sh" "$PWD/$build/app/Quorvel" "$work" "$mode"
# The screen is black around the window: trimming leaves the window alone.
shots=(dialog)
[[ "$mode" == commands ]] && shots=(to-hex refused-double-hex)
[[ "$mode" == refusal ]] && shots=(refusal-box)
for shot in "${shots[@]}"; do
  convert "$work/$shot.png" -trim +repage "docs/screenshot-$shot.png"
  echo "wrote docs/screenshot-$shot.png ($(identify -format '%wx%h' "docs/screenshot-$shot.png"))"
done
