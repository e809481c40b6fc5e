#!/usr/bin/env bash
# Under a real X server and window manager (openbox on Xvfb): with the refusal box open, a click on the
# dialog must leave the keyboard with the box, so that Enter closes the box.
# Usage: xvfb-run -a box_focus_test.sh PATH/TO/Quorvel
#
# Now and then openbox leaves a window unmanaged that was mapped while it was busy (about one start in
# twenty here); the dialog then never gets the focus. Such a start is tried again, at most three
# times. What the test checks, after the click, is never tried again.
set -uo pipefail
program=$1
# The X server of xvfb-run, whatever platform the other tests chose for Qt.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# shellcheck source=tests/support/x_windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"

# Returns 0 when the box kept the focus, 1 when it did not, 2 when the start went wrong.
attempt() {
  start_openbox || return 2
  "$program" &
  pid=$!
  wait_for shows '^Quorvel by Tavrenko$' || { echo "the dialog did not show"; return 2; }
  local dialog box
  dialog=$(visible '^Quorvel by Tavrenko$')
  wait_for active_is "$dialog" || { echo "the dialog did not get the focus"; return 2; }

  # From "取消" to the double-precision pattern (1005), a 17-byte text, then its "转浮点" (1007).
  xdotool key Tab Tab Tab Tab ctrl+a
  xdotool type --delay 10 '0x123456789ABCDEF'
  xdotool key Tab Tab space
  wait_for shows '^Quorvel$' || { echo "the refusal box did not show"; return 2; }
  box=$(visible '^Quorvel$')
  wait_for active_is "$box" || { echo "the box did not get the focus"; return 2; }

  # A click on the dialog's own background, beside its first control. The window manager activates
  # the dialog; the box must take the activation back.
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 4)) $((Y + 4)) click 1
  sleep 1
  if ! active_is "$box"; then
    echo "FAIL: after a click on the dialog the focus is on '$(xdotool getactivewindow getwindowname)', not on the box"
    return 1
  fi
  xdotool key Return
  wait_for gone '^Quorvel$' || { echo "FAIL: Enter did not close the box"; return 1; }
  echo "the box kept the focus and Enter closed it"
  # Esc ends the dialog and the program, which then exits on its own.
  xdotool key Escape
  wait_for exited || true
  return 0
}

run_attempts
