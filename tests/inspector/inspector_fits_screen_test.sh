#!/usr/bin/env bash
# The Inspector on a small screen under a real X server and window manager (openbox on Xvfb), started
# with a binary32, a binary128 and a binary256 pattern, and with binary32's and then binary256 typed
# into the format box: the window's frame lies inside the screen, the window is no smaller than the
# least size it asks for (at which its layouts show every control), and every bit's button is on the
# screen, counted by its tint in the frame buffer that Xvfb keeps.
# Usage: inspector_fits_screen_test.sh PATH/TO/quorvel-inspector WIDTHxHEIGHT
# It starts its own xvfb-run with a screen of that size.
set -uo pipefail
program=$1 screen=$2
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# shellcheck source=tests/support/x_windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
run_under_own_xvfb "$screen" -nocursor "$@"
screen_width=${screen%x*} screen_height=${screen#*x}

# The bit buttons inside the rectangle X Y WIDTH HEIGHT of the screen, counted by tint from Xvfb's frame
# buffer (an XWD image): "SIGN EXPONENT FRACTION". A button is a patch of one tint of the size most
# patches have; the legend's wider labels, a digit's inside and the title bar are other sizes.
tinted_buttons() {
  PYTHONPATH="$x_support" python3 - "$frames/Xvfb_screen0" "$@" <<'PY'
import collections, sys
from xwd_frame import Frame, sign_tint
frame = Frame(sys.argv[1])
x0, y0, w, h = map(int, sys.argv[2:6])
x0, y0 = max(x0, 0), max(y0, 0)
x1, y1 = min(x0 + w, frame.width), min(y0 + h, frame.height)
def tint(x, y):
    r, g, b = frame.rgb(x, y)
    if sign_tint(r, g, b):
        return "sign"
    if g - r > 30 and g - b > 20:
        return "exponent"
    if b - r > 40 and b - g > 25:
        return "fraction"
    return None
tints = {(x, y): t for y in range(y0, y1) for x in range(x0, x1) if (t := tint(x, y))}
patches = []  # (tint, width, height)
while tints:
    start, kind = tints.popitem()
    left = right = start[0]
    top = bottom = start[1]
    todo = [start]
    while todo:
        x, y = todo.pop()
        left, right, top, bottom = min(left, x), max(right, x), min(top, y), max(bottom, y)
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if tints.get(n) == kind:
                del tints[n]
                todo.append(n)
    patches.append((kind, right - left + 1, bottom - top + 1))
sizes = collections.Counter((pw, ph) for _, pw, ph in patches if pw >= 8 and ph >= 8)
if not sizes:
    print("0 0 0")
    sys.exit(0)
(bw, bh), _ = sizes.most_common(1)[0]
count = collections.Counter(k for k, pw, ph in patches if abs(pw - bw) <= 2 and abs(ph - bh) <= 2)
print(count["sign"], count["exponent"], count["fraction"])
PY
}

# Checks the window started on a pattern of DIGITS hex digits, after TYPED (a format, or -) is typed
# into its format box; returns 0, 1 when a check failed, 2 when the start went wrong.
check() {
  local format=$1 digits=$2 typed=$3 buttons=$4
  "$program" "0x$(printf '%0*d' $((digits - 1)) 0)1" &
  pid=$!
  wait_for shows '^Quorvel Inspector$' || { echo "the window did not show"; return 2; }
  local window
  window=$(visible '^Quorvel Inspector$')
  if [[ "$typed" != - ]]; then
    wait_for active_is "$window" || { echo "the window did not get the focus"; return 2; }
    xdotool key alt+o ctrl+a
    xdotool type --delay 10 "$typed"
    xdotool key Return
    format="$typed typed over $format"
  fi
  sleep 1  # the bits wrap for the width, then everything is painted

  local x y w h left right top bottom min_w min_h
  read -r x y w h < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r min_w min_h < <(xprop -id "$window" WM_NORMAL_HINTS | awk '/minimum size/ {print $(NF-2), $NF}')
  [[ -n "$x" && -n "$bottom" && -n "$min_h" ]] || { echo "no geometry for the window"; return 2; }
  local frame="$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
  if ((x - left < 0 || y - top < 0 || x + w + right > screen_width || y + h + bottom > screen_height)); then
    echo "FAIL: $format: the frame at $frame is not inside the ${screen} screen"
    return 1
  fi
  if ((w < min_w || h < min_h)); then
    echo "FAIL: $format: the window is ${w}x${h}, smaller than the ${min_w}x${min_h} it needs"
    return 1
  fi
  local seen
  seen=$(tinted_buttons "$x" "$y" "$w" "$h")
  if [[ "$seen" != "$buttons" ]]; then
    echo "FAIL: $format: the screen shows sign, exponent and fraction buttons $seen, not $buttons"
    return 1
  fi
  echo "$format: the frame at $frame inside the ${screen} screen, every bit on it ($buttons)"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=
  return 0
}

attempt() {
  start_openbox || return 2
  xdotool mousemove 0 0  # no button under the pointer: one is drawn lighter while hovered
  # The format started on, its digits, a format typed after (- none), and the buttons then shown.
  local format digits typed buttons result
  while read -r format digits typed buttons; do
    check "$format" "$digits" "$typed" "$buttons"
    result=$?
    [[ $result -eq 0 ]] || return $result
  done <<'FORMATS'
binary32 8 - 1 8 23
binary128 32 - 1 15 112
binary256 64 - 1 19 236
binary32 8 binary256 1 19 236
FORMATS
  return 0
}

run_attempts
