#!/usr/bin/env bash
# kiemura on Wayland alone, where no GPU draws: weston with its software
# renderer, in the window of its X11 backend under a virtual X server, and
# the game started with only WAYLAND_DISPLAY set. The window has no surface
# of its own there, so a software rasterizer draws it: the game starts, shows
# its settings screen full screen, and the pace report names what drew it.
# Exits 77 (skipped) when weston, Xvfb, xdotool or ImageMagick is missing.
#
# Usage: desktop_wayland_e2e.sh KIEMURA KIEMURA_SIM
set -euo pipefail

game=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
check() { python3 "$here/e2e_screen.py" "$@"; }

source "$(dirname "$0")/need_tools.sh"
need_tools weston Xvfb xdotool import python3

source "$(dirname "$0")/xvfb_session.sh"

printf 'stop 500\n' >"$work/settings.script"
"$sim" "$work/settings.script" --screen "$work/settings.ppm" >/dev/null

step "weston runs in a window of the X server"
runtime="$work/runtime"
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --socket=kiemura-test \
  --idle-time=0 --width=1024 --height=768 >"$work/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -S "$runtime/kiemura-test" ] && break; sleep 0.1; done
[ -S "$runtime/kiemura-test" ] || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }
# weston names the X window it draws its output in.
compositor=
for _ in $(seq 100); do
  compositor=$(sed -n 's/.*x11 output .*, window id \([0-9]*\).*/\1/p' "$work/weston.log")
  [ -n "$compositor" ] && break
  sleep 0.1
done
[ -n "$compositor" ] || { echo "no weston window:"; cat "$work/weston.log"; exit 1; }

step "kiemura starts on Wayland and shows its settings screen full screen"
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=kiemura-test \
  "$game" --pace-report >"$work/game.log" 2>&1 &
game_pid=$!
sleep 4
kill -0 "$game_pid" 2>/dev/null || { echo "kiemura ended:"; cat "$work/game.log"; exit 1; }
import -window "$compositor" -depth 8 "ppm:$work/settings-shot.ppm"
check text "$work/settings-shot.ppm" "$work/settings.ppm"

step "the pace report names the renderer that drew"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/game.log"; exit 1; }
grep -q "^frames through: SDL's .* renderer" "$work/game.log" || { cat "$work/game.log"; exit 1; }
