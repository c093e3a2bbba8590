# Sourced by the tests and benchmarks of the real window: a work folder, a
# virtual X server on a display of its own (DISPLAY is exported; its screen
# $xvfb_screen, 1024x768x24 unless set), with no window manager, and a
# clean-up at exit that ends the game ($game_pid) and the server.

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo "-- $*"; }

# Xvfb picks a free display number and tells it. It does not start afresh
# when its last client leaves: a program connecting meanwhile (the next game,
# a window manager) would be refused.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The first visible window that xdotool's search options "$@" find, as soon
# as it shows; empty when none shows within a minute (the caller says so).
# A search fails outright when a window it looks at goes away meanwhile (the
# game's short-lived probe windows), so it is asked again.
await_window() {
  local found
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
}

# Gives the keyboard to window $1. A window is found as soon as it exists,
# but takes the keyboard only once it is mapped and viewable: until then
# the X server refuses the focus, so it is asked again for a few seconds.
focus_window() {
  for _ in $(seq 100); do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  xdotool windowfocus --sync "$1"
}
