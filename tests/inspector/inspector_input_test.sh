#!/usr/bin/env bash
# The Inspector under a real X server and window manager (openbox on Xvfb), driven by real key and
# mouse input: the format typed into its box, a value typed, a click on the sign bit's button (found on
# the screen by its tint), Alt+Up, and Ctrl+Shift+C, whose clipboard text must be what quorvel-cli
# explain prints for the pattern reached.
# Usage: inspector_input_test.sh PATH/TO/quorvel-inspector PATH/TO/quorvel-cli
# It starts its own xvfb-run, whose screen it reads from the frame buffer file Xvfb keeps.
set -uo pipefail
program=$1 cli=$2
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# shellcheck source=tests/support/x_windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
run_under_own_xvfb 1280x1024 "" "$@"
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# The centre of the top-most button tinted as a sign bit (red over grey) inside the window's rectangle,
# read from Xvfb's frame buffer (an XWD image): "X Y", or nothing.
sign_bit_centre() {
  PYTHONPATH="$x_support" python3 - "$frames/Xvfb_screen0" "$@" <<'PY'
import sys
from xwd_frame import Frame, sign_tint
frame = Frame(sys.argv[1])
width, height = frame.width, frame.height
x0, y0, w, h = map(int, sys.argv[2:6])
def red(x, y):
    return sign_tint(*frame.rgb(x, y))
for y in range(max(y0, 0), min(y0 + h, height)):
    for x in range(max(x0, 0), min(x0 + w, width)):
        if red(x, y):
            right = x
            while right + 1 < width and red(right + 1, y):
                right += 1
            bottom = y
            while bottom + 1 < height and red(x, bottom + 1):
                bottom += 1
            print((x + right) // 2, (y + bottom) // 2 + 1)
            sys.exit(0)
PY
}

# Returns 0 when every step did as it should, 1 when one did not, 2 when the start went wrong (openbox
# now and then leaves a window mapped while it was busy unmanaged).
attempt() {
  start_openbox || return 2
  "$program" &
  pid=$!
  wait_for shows '^Quorvel Inspector$' || { echo "the window did not show"; return 2; }
  local window
  window=$(visible '^Quorvel Inspector$')
  wait_for active_is "$window" || { echo "the window did not get the focus"; return 2; }

  # Alt+O: the format box; Alt+I: the input line, by their labels' mnemonics.
  xdotool key alt+o ctrl+a
  xdotool type --delay 10 'binary32'
  xdotool key Return alt+i
  xdotool type --delay 10 '1'
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local centre
  centre=$(sign_bit_centre "$X" "$Y" "$WIDTH" "$HEIGHT")
  [[ -n "$centre" ]] || { echo "FAIL: no sign bit button on the screen"; return 1; }
  read -r bx by <<<"$centre"
  xdotool mousemove "$bx" "$by" click 1
  sleep 0.3
  # -1 (BF800000), then one step up: BF7FFFFF.
  xdotool key alt+Up
  sleep 0.3
  xdotool key ctrl+shift+c
  sleep 0.3
  local expected got
  expected=$("$cli" explain --format binary32 0xBF7FFFFF)
  got=$(clipboard)
  if [[ "$got" != "$expected" ]]; then
    printf 'FAIL: the clipboard after the click at %s, Alt+Up and Ctrl+Shift+C holds\n%s\nnot\n%s\n' "$centre" "$got" "$expected"
    return 1
  fi
  echo "typed, clicked the sign bit, stepped up and copied: the clipboard holds explain's lines for 0xBF7FFFFF"
  xdotool key ctrl+q
  wait_for exited || true
  return 0
}

run_attempts
