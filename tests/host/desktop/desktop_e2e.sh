#!/usr/bin/env bash
# The real game in a real window: kiemura under a virtual X server, played
# with real key events, its window photographed and checked against the
# emulated screen. Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or
# xprop is missing.
#
# Usage: desktop_e2e.sh KIEMURA KIEMURA_SIM
set -euo pipefail

game=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
check() { python3 "$here/e2e_screen.py" "$@"; }

source "$(dirname "$0")/need_tools.sh"
need_tools Xvfb xdotool import xprop python3

source "$(dirname "$0")/xvfb_session.sh"

# What the emulated screen shows on the first visit of the settings screen,
# from the simulator; after a game, only the results differ from it.
printf 'stop 500\n' >"$work/settings.script"
"$sim" "$work/settings.script" --screen "$work/settings.ppm" >/dev/null

shot() { import -window "$window" -depth 8 "ppm:$work/$1.ppm"; }
# Holds a key long enough for a tick of the game to sample it.
hold() { xdotool keydown "$1" sleep "$2" keyup "$1"; }

step "kiemura opens its window"
"$game" --window --scale 1 >"$work/game.log" 2>&1 &
game_pid=$!
window=$(await_window --name '^Kiemura$')
[ -n "$window" ] || { echo "no window"; cat "$work/game.log"; exit 1; }
# There is no window manager: the window gets the keyboard from us.
focus_window "$window"
sleep 2

step "drawing on the CPU, no software rasterizer stays loaded"
# A virtual X server has no GPU: the window's own surface draws, and the
# renderer tried beforehand leaves neither Mesa's drivers nor their threads.
if grep -qE 'llvmpipe|swrast|libLLVM|_dri\.so' "/proc/$game_pid/maps"; then echo "a GL driver is loaded"; exit 1; fi
threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game_pid/status")
[ "$threads" -le 4 ] || { echo "threads: $threads"; exit 1; }

step "the window shows the game's icon"
# 64 x 64 pixels as the desktop gets them, the first one the frame's grey.
icon=$(xprop -id "$window" -f _NET_WM_ICON 32c ' $0 $1 $2' _NET_WM_ICON)
[ "$icon" = "_NET_WM_ICON(CARDINAL) 64 64 4289374890" ] || { echo "icon: $icon"; exit 1; }

step "the settings screen with its texts"
shot settings-first
check text "$work/settings-first.ppm" "$work/settings.ppm"

step "on the settings screen in a window, the pointer shows"
xdotool mousemove --window "$window" 320 240
sleep 0.3
check pointer shown

step "Enter starts a game: the arena with a moving worm"
# The worm circles while the keypad's 4 is held, clear of the walls: it is
# pressed as soon as Enter is let go.
xdotool keydown Return sleep 0.2 keyup Return keydown KP_Left
sleep 1
shot arena-1
sleep 1
shot arena-2
check arena "$work/arena-1.ppm"
check arena "$work/arena-2.ppm"
check moved "$work/arena-1.ppm" "$work/arena-2.ppm"

step "in a game the pointer hides, and shows while the mouse moves"
check pointer hidden
xdotool mousemove_relative 4 4
sleep 0.3
check pointer shown
sleep 2.5
check pointer hidden

step "a hidden window stands still and goes on where it stood"
# Let go, the worm runs straight: in the seconds the window is hidden it
# would reach a wall, were the game to go on meanwhile.
xdotool keyup KP_Left windowunmap --sync "$window"
sleep 8
xdotool windowmap --sync "$window" windowfocus --sync "$window" keydown KP_Left
sleep 0.5
shot arena-back
check arena "$work/arena-back.ppm"
check moved "$work/arena-2.ppm" "$work/arena-back.ppm"
sleep 0.5
xdotool keyup KP_Left

step "Esc ends the game: the settings screen again, with the results"
hold Escape 0.3
sleep 5  # the wipe takes about two seconds, more on a loaded machine
shot settings-after
check text "$work/settings-after.ppm" "$work/settings.ppm" 6 25
check differs "$work/settings-after.ppm" "$work/settings-first.ppm" 1 5

step "Esc on the settings screen ends the program with status 0"
hold Escape 0.3
status=0
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/game.log"; exit 1; }

for signal in INT TERM; do
  step "SIG$signal ends the program with status 0"
  "$game" --window --scale 1 >"$work/game.log" 2>&1 &
  game_pid=$!
  [ -n "$(await_window --name '^Kiemura$')" ] || { echo "no window"; cat "$work/game.log"; exit 1; }
  sleep 1
  kill "-$signal" "$game_pid"
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/game.log"; exit 1; }
done
echo "passed"
