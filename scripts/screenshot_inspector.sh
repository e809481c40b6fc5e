#!/usr/bin/env bash
# Builds the Inspector, starts it on a virtual display under openbox and writes pictures of it to docs/.
# The README's, each driven from the keyboard (the format typed into its box, then a value), the window
# alone:
#   docs/screenshot-inspector-binary32.png  0.1 in binary32
#   docs/screenshot-inspector-e4m3fn.png    0.3 in e4m3fn
#   docs/screenshot-inspector-decimal64dpd.png  the DPD pattern of -7.50 in decimal64dpd: its fields
#                                           and declets
#   docs/screenshot-inspector-dark.png      -448 in e4m3fn under a dark desktop palette: the palette of
#                                           a KDE session's colour scheme, which Qt reads as the system's
# The whole of an 800x600 screen, the Inspector started on the pattern of 0.1 as the command line gives
# it, to show that the window and its frame fit:
#   docs/screenshot-inspector-800x600-binary32.png
#   docs/screenshot-inspector-800x600-binary256.png
# Builds in ./build, or in the folder named by BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh x11-utils xdotool openbox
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
# the labels' mnemonics work only in the active window), then the Inspector with the given arguments;
# type the format and the value, if any, through the mnemonics (Alt+O the format, Alt+I the input
# line), and copy the screen from the frame buffer that Xvfb keeps in FRAMES.
cat >"$work/capture.sh" <<'CAPTURE'
#!/usr/bin/env bash
set -euo pipefail
# shellcheck source=tests/support/x_windows.sh
source "$QUORVEL_X_WINDOWS"
frames=$1 shot=$2 format=$3 value=$4
shift 4
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_for manages_windows || true
"$@" &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
wait_for shows '^Quorvel Inspector$' || { echo "the Inspector did not show" >&2; exit 1; }
sleep 0.5
if [[ -n "$format" ]]; then
  xdotool key alt+o ctrl+a
  xdotool type --delay 20 -- "$format"
  xdotool key Return alt+i
  xdotool type --delay 20 -- "$value"
fi
sleep 0.7  # let the last paint finish
cp "$frames/Xvfb_screen0" "$shot"
CAPTURE

# Xvfb's frame buffer (an XWD image of 32 bits a pixel) as a PNG; with --trim, only the part that is
# not the black of the empty screen around the window.
to_png() {
  PYTHONPATH="$PWD/tests/support" python3 - "$@" <<'PY'
import struct, sys, zlib
from xwd_frame import Frame
source, target = sys.argv[1], sys.argv[2]
trim = "--trim" in sys.argv[3:]
frame = Frame(source)
width, height = frame.width, frame.height
rows = [frame.row_rgb(y) for y in range(height)]
left, top, right, bottom = 0, 0, width, height
if trim:
    black = bytes(3 * width)
    lit = [y for y in range(height) if rows[y] != black]
    assert lit, "the screen is black"
    top, bottom = lit[0], lit[-1] + 1
    columns = [x for x in range(width) if any(rows[y][3 * x: 3 * x + 3] != b"\0\0\0" for y in range(top, bottom))]
    left, right = columns[0], columns[-1] + 1
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
image = b"".join(b"\0" + rows[y][3 * left: 3 * right] for y in range(top, bottom))
png = (b"\x89PNG\r\n\x1a\n" +
       chunk(b"IHDR", struct.pack(">IIBBBBB", right - left, bottom - top, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(image, 9)) + chunk(b"IEND", b""))
with open(target, "wb") as out:
    out.write(png)
print(f"{right - left}x{bottom - top}")
PY
}

# shoot NAME SCREEN TRIM FORMAT VALUE [ENV ...] -- [ARGUMENT ...]: one picture, docs/screenshot-inspector-NAME.png.
shoot() {
  local name=$1 screen=$2 trim=$3 format=$4 value=$5
  shift 5
  local environment=()
  while [[ $1 != -- ]]; do
    environment+=("$1")
    shift
  done
  shift
  local frames="$work/frames-$name" size
  mkdir -p "$frames"
  env "${environment[@]}" QUORVEL_X_WINDOWS="$PWD/tests/support/x_windows.sh" \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96 -nocursor -fbdir $frames" \
    bash "$work/capture.sh" "$frames" "$work/$name.xwd" "$format" "$value" \
    "$PWD/$build/inspector/quorvel-inspector" "$@"
  size=$(to_png "$work/$name.xwd" "docs/screenshot-inspector-$name.png" ${trim:+"$trim"})
  echo "wrote docs/screenshot-inspector-$name.png ($size)"
}
shoot binary32 1280x1024 --trim binary32 0.1 --
shoot e4m3fn 1280x1024 --trim e4m3fn 0.3 --
shoot decimal64dpd 1280x1024 --trim decimal64dpd 0xA2300000000003D0 --
shoot dark 1280x1024 --trim e4m3fn -448 XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$work/config" --
shoot 800x600-binary32 800x600 '' '' '' -- 0x3DCCCCCD
shoot 800x600-binary256 800x600 '' '' '' -- 0x3FFFB9999999999999999999999999999999999999999999999999999999999A
