#!/usr/bin/env bash
# Builds the Inspector, starts it on a virtual display and writes the README's pictures of it to docs/,
# each driven from the keyboard (the format typed into its box, then a value):
#   docs/screenshot-inspector-binary32.png  0.1 in binary32
#   docs/screenshot-inspector-e4m3fn.png    0.3 in e4m3fn
#   docs/screenshot-inspector-decimal64dpd.png  the DPD pattern of -7.50 in decimal64dpd: its fields
#                                           and declets
#   docs/screenshot-inspector-dark.png      -448 in e4m3fn under a dark desktop palette: the palette of
#                                           a KDE session's colour scheme, which Qt reads as the system's
# Builds in ./build, or in the folder named by BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh imagemagick x11-utils xdotool openbox
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DQUORVEL_BUILD_GUI=ON >/dev/null
cmake --build "$build" --target quorvel-inspector -j "$(nproc)"

mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A dark colour scheme as a KDE session keeps it, in a configuration folder of its own.
mkdir -p "$work/config"
cat >"$work/config/kdeglobals" <<'KDE'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
ForegroundLink=29,153,243
ForegroundVisited=155,89,182
[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
KDE

# Runs inside the virtual display: start openbox (a window is active only under a window manager, and
# the labels' mnemonics work only in the active window), then the Inspector; type the format and the
# value through the mnemonics (Alt+O the format, Alt+I the input line), capture the screen.
cat >"$work/capture.sh" <<'CAPTURE'
#!/usr/bin/env bash
set -euo pipefail
# shellcheck source=tests/support/x_windows.sh
source "$QUORVEL_X_WINDOWS"
program=$1 shot=$2 format=$3 value=$4
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_for manages_windows || true
"$program" &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if xdotool search --onlyvisible --name '^Quorvel Inspector$' >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sleep 0.5
xdotool key alt+o ctrl+a
xdotool type --delay 20 -- "$format"
xdotool key Return alt+i
xdotool type --delay 20 -- "$value"
sleep 0.7  # let the last paint finish
import -window root "$shot"
CAPTURE

shoot() {
  local name=$1 format=$2 value=$3
  shift 3
  env "$@" QUORVEL_X_WINDOWS="$PWD/tests/support/x_windows.sh" xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    bash "$work/capture.sh" "$PWD/$build/inspector/quorvel-inspector" "$work/$name.png" "$format" "$value"
  # The screen is black around the window: trimming leaves the window alone.
  convert "$work/$name.png" -trim +repage "docs/screenshot-inspector-$name.png"
  echo "wrote docs/screenshot-inspector-$name.png ($(identify -format '%wx%h' "docs/screenshot-inspector-$name.png"))"
}
shoot binary32 binary32 0.1
shoot e4m3fn e4m3fn 0.3
shoot decimal64dpd decimal64dpd 0xA2300000000003D0
shoot dark e4m3fn -448 XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$work/config"
