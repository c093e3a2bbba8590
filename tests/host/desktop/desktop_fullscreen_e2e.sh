#!/usr/bin/env bash
# Full screen, with and without a window manager. With none (a kiosk,
# `startx kiemura`), under a bare virtual X server, the window itself covers
# the display, borderless; under openbox, the window manager makes it full
# screen. Either way the picture is laid out for the size the window really
# has (full screen on 1280 x 960, the text rows 2.4 x down, every one the
# same height with only its edges blended; with --integer-scale, 2 x 2), and
# F11 makes it a window and back, from a full-screen start and from --window.
# Under the window manager, a minimised window stands still.
# Exits 77 (skipped) when Xvfb, xdotool, x11-utils or ImageMagick is missing;
# without openbox, only the bare server is tried.
#
# Usage: desktop_fullscreen_e2e.sh KIEMURA KIEMURA_SIM
set -euo pipefail

game=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
check() { python3 "$here/e2e_screen.py" "$@"; }

source "$(dirname "$0")/need_tools.sh"
need_tools Xvfb xdotool xwininfo xprop import python3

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
# The window is at GEOMETRY (WIDTHxHEIGHT+X+Y, or only WIDTHxHEIGHT where
# a window manager places it) and shows the settings screen laid out for its
# size, pixel for pixel.
expect() {
  sleep 1
  local at
  at=$(geometry)
  [[ "$1" == *+* ]] || at=${at%%+*}
  [ "$at" = "$1" ] || { echo "the window is at $(geometry), not $1"; exit 1; }
  import -window "$window" -depth 8 "ppm:$work/shot.ppm"
  check text "$work/shot.ppm" "$work/settings.ppm"
}
start() {
  "$game" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(await_window --name '^Kiemura$')
  [ -n "$window" ] || { echo "no window"; cat "$work/game.log"; exit 1; }
  focus_window "$window"
  sleep 1
}
stop() {
  kill "$game_pid"
  wait "$game_pid" || { echo "exit status $?"; cat "$work/game.log"; exit 1; }
  game_pid=
}
# Whether window $1 is mapped and viewable.
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
# Minimises window $1, or brings it back (restore), and waits until it is
# so. A window manager busy with other work can let a request go unanswered,
# so it is asked again.
minimise_window() {
  for _ in $(seq 100); do
    viewable "$1" || return 0
    xdotool windowminimize "$1" 2>/dev/null || true
    sleep 0.1
  done
  echo "the window was not minimised"
  exit 1
}
restore_window() {
  for _ in $(seq 100); do
    viewable "$1" && return 0
    xdotool windowactivate "$1" 2>/dev/null || true
    sleep 0.1
  done
  echo "the minimised window did not come back"
  exit 1
}
# F11 to a window, back to full screen, and from a start in a window to full
# screen; WINDOWED is where the window goes.
switches() {
  local windowed=$1
  start
  expect 1280x960+0+0
  step "F11: a window of 640 x 480"
  xdotool key F11
  expect "$windowed"
  step "F11 again: full screen again"
  xdotool key F11
  expect 1280x960+0+0
  stop

  step "started in a window, then F11: full screen"
  start --window
  expect "$windowed"
  xdotool key F11
  expect 1280x960+0+0
  stop
}

step "no window manager: full screen is the window over the whole display"
switches 640x480+320+240

step "--integer-scale: the text rows 2 x 2, with black around them"
start --integer-scale
sleep 1
import -window "$window" -depth 8 "ppm:$work/whole.ppm"
check whole "$work/whole.ppm" "$work/settings.ppm"
stop

command -v openbox >/dev/null || { echo "passed (openbox is not installed: no window manager tried)"; exit 0; }
step "a window manager that comes after the start: full screen fits again"
start
expect 1280x960+0+0
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window ||
  { echo "openbox did not start:"; cat "$work/openbox.log"; exit 1; }
expect 1280x960+0+0
stop

step "openbox: the window manager makes the window full screen"
switches 640x480

step "openbox: a minimised window stands still"
# The replay's stop, in virtual time, falls short of the real time the run
# took by about the time the window was minimised.
began=$(date +%s%3N)
start --window --record "$work/minimised.txt"
expect 640x480
minimise_window "$window"
sleep 4
viewable "$window" && { echo "the window manager brought the window back before its time"; exit 1; }
restore_window "$window"
sleep 1
stop
took=$(($(date +%s%3N) - began))
stood=$(awk '$1 == "stop" {printf "%d", $2}' "$work/minimised.txt")
[ -n "$stood" ] && [ "$stood" -lt $((took - 3000)) ] ||
  { echo "the game ran ${stood:-?} ms of the run's $took ms"; cat "$work/game.log"; exit 1; }
echo "passed"
