# Helpers for the tests that drive a program under a real X server and window manager (openbox on
# Xvfb) with xdotool. Sourced; the caller sets `program` and starts the X server, or has
# run_under_own_xvfb start one.

# This folder, which also holds xwd_frame.py (Xvfb's frame buffer read as pixels): for PYTHONPATH.
x_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# For a test that starts its own X server, called before anything else with the screen's size
# (WIDTHxHEIGHT), further Xvfb options (one word list, may be empty) and the script's own arguments: runs
# the script again with those arguments under xvfb-run, 24 bits a pixel at 96 dpi, and exits with its
# status. In that second run it only sets `frames` to the folder where Xvfb keeps its frame buffer
# (Xvfb_screen0, an XWD image), which is removed when the first run ends.
#   run_under_own_xvfb 800x600 -nocursor "$@"
run_under_own_xvfb() {
  if [[ -n "${QUORVEL_XVFB_FRAMES:-}" ]]; then
    frames=$QUORVEL_XVFB_FRAMES
    return 0
  fi
  local screen=$1 options=$2
  shift 2
  frames=$(mktemp -d) || exit 1
  trap 'rm -rf "$frames"' EXIT
  QUORVEL_XVFB_FRAMES=$frames xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96 $options -fbdir $frames" \
    bash "$0" "$@"
  exit $?
}

# Polls `condition` (a command) for up to 10 s.
wait_for() {
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
shows() { [[ -n "$(visible "$1")" ]]; }
gone() { [[ -z "$(visible "$1")" ]]; }
exited() { ! kill -0 "$pid" 2>/dev/null; }
# openbox announces itself before it manages windows: maps a probe window and waits for it to show.
manages_windows() {
  xmessage -name quorvel-probe -timeout 5 probe >/dev/null 2>&1 &
  local probe=$! shown=1
  for _ in $(seq 20); do
    if xdotool search --onlyvisible --classname quorvel-probe >/dev/null 2>&1; then shown=0; break; fi
    sleep 0.1
  done
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
  return "$shown"
}

# The window manager and the program under test, ended when the test ends or starts again.
wm= pid=

# Starts openbox, its process in `wm`, and waits until it manages windows; returns 2 (a start gone
# wrong, see run_attempts) when it does not.
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  wait_for manages_windows || { echo "openbox does not manage windows"; return 2; }
}
stop() {
  kill $pid $wm 2>/dev/null
  wait $pid $wm 2>/dev/null
  wm= pid=
}
trap stop EXIT

# Runs the caller's `attempt` up to three times and exits with its status. Status 2 means the start went
# wrong (the X server, the window manager or the window did not come up), which is worth a new start.
run_attempts() {
  local try result
  for try in 1 2 3; do
    attempt
    result=$?
    stop
    [[ $result -ne 2 ]] && exit "$result"
    echo "(start $try went wrong; trying again)"
  done
  echo "FAIL: three starts went wrong"
  exit 1
}
