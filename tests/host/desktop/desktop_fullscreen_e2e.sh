#!/usr/bin/env bash
# Full screen with no window manager (a kiosk, `startx kiemura`): under a
# bare virtual X server the window itself covers the display, borderless,
# and the picture is laid out for the size the window really has; F11 makes
# it a window in the middle and back, from a full-screen start and from
# --window. Exits 77 (skipped) when Xvfb, xdotool, xwininfo or ImageMagick is
# missing.
#
# Usage: desktop_fullscreen_e2e.sh KIEMURA KIEMURA_SIM
set -euo pipefail

game=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
check() { python3 "$here/e2e_screen.py" "$@"; }

for tool in Xvfb xdotool xwininfo import python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# A display larger than the window kiemura opens on it.
xvfb_screen=1280x960x24
source "$here/xvfb_session.sh"

printf 'stop 500\n' >"$work/settings.script"
"$sim" "$work/settings.script" --screen "$work/settings.ppm" >/dev/null

# WIDTHxHEIGHT+X+Y of the window as the X server has it.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}
# The window is at GEOMETRY and shows the settings screen laid out for its
# size, pixel for pixel.
expect() {
  sleep 1
  [ "$(geometry)" = "$1" ] || { echo "the window is at $(geometry), not $1"; exit 1; }
  import -window "$window" -depth 8 "ppm:$work/shot.ppm"
  check text "$work/shot.ppm" "$work/settings.ppm"
}
start() {
  "$game" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Kiemura$' | head -1)
  [ -n "$window" ] || { echo "no window"; cat "$work/game.log"; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 1
}
stop() {
  kill "$game_pid"
  wait "$game_pid" || { echo "exit status $?"; cat "$work/game.log"; exit 1; }
  game_pid=
}

step "started full screen: the window covers the display, the picture fills it"
start
expect 1280x960+0+0
step "F11: a window of 640 x 480 in the middle"
xdotool key F11
expect 640x480+320+240
step "F11 again: full screen again"
xdotool key F11
expect 1280x960+0+0
stop

step "started in a window, then F11: full screen"
start --window
expect 640x480+320+240
xdotool key F11
expect 1280x960+0+0
stop
echo "passed"
