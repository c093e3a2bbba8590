#!/usr/bin/env bash
# Online play's cost on the desktop under a virtual X server: two real
# windows, a host through a kiemura-relay on loopback and a joiner, first
# SECONDS on the settings screen, then SECONDS of a game at the default
# settings in which the host's worm circles on the keypad's 4 (let go and
# pressed again every 0.45 s, as bench/desktop/run.sh plays offline). CPU
# time of each whole process as a share of one core, and the round trip the
# titles show. Before, the same game played offline in one window; both the
# offline game's and the host's --pace-report say how long the player's key
# presses took to reach the screen. Not a test: the figures depend on the
# machine.
#
# Usage: bench/desktop/online.sh [BUILD_DIR] [SECONDS]   (defaults: build 20)
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
game="$build/app/kiemura"
relay="$build/app/kiemura-relay"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
for program in "$game" "$relay"; do
  [ -x "$program" ] || { echo "bench: $program is not built" >&2; exit 1; }
done

source "$(dirname "$0")/../../tests/host/desktop/xvfb_session.sh"
others=()
trap 'for pid in "${others[@]}"; do kill "$pid" 2>/dev/null || true; done; cleanup' EXIT

source "$(dirname "$0")/process_time.sh"
source "$(dirname "$0")/steering.sh"
source "$(dirname "$0")/../../tests/host/await_line.sh"
title() { xdotool getwindowname "$1"; }

# The same game offline, as the yardstick of a key's way to the screen.
"$game" --window --scale 1 --pace-report >"$work/offline.out" 2>&1 &
offline_pid=$!
others+=("$offline_pid")
focus_window "$(await_window --pid "$offline_pid")"
sleep 2
start_playing
steer
end_playing
xdotool keydown Escape sleep 0.2 keyup Escape
wait "$offline_pid" || true

"$relay" --listen 127.0.0.1:0 >"$work/relay.log" 2>&1 &
relay_pid=$!
others+=("$relay_pid")
relay_at=127.0.0.1:$(await_line "$work/relay.log" '.*listening on 127\.0\.0\.1:\([0-9]*\)$')
"$game" --window --scale 1 --host --relay "$relay_at" --pace-report >"$work/host.out" 2>&1 &
host_pid=$!
others+=("$host_pid")
code=$(await_line "$work/host.out" '^kiemura: session code \([0-9A-Z-]*\) .*$')
"$game" --window --scale 1 --join "$code" --relay "$relay_at" >"$work/join.out" 2>&1 &
join_pid=$!
others+=("$join_pid")
host_window=$(await_window --pid "$host_pid")
join_window=$(await_window --pid "$join_pid")
focus_window "$host_window"
sleep 3  # the two meet and start-up settles

measure() {
  local host_before join_before relay_before
  host_before=$(cpu_ns "$host_pid")
  join_before=$(cpu_ns "$join_pid")
  relay_before=$(cpu_ns "$relay_pid")
  "$@"
  echo "  host:   $(share $(( $(cpu_ns "$host_pid") - host_before ))) of one core ($(title "$host_window"))"
  echo "  joiner: $(share $(( $(cpu_ns "$join_pid") - join_before ))) of one core ($(title "$join_window"))"
  echo "  relay:  $(share $(( $(cpu_ns "$relay_pid") - relay_before ))) of one core"
}

echo "Online play under Xvfb through a relay on loopback, $seconds s per phase"
echo "CPU, settings screen:"
measure sleep "$seconds"

start_playing
echo "CPU, playing:"
measure steer
end_playing
# Esc on the settings screen leaves both.
xdotool keydown Escape sleep 0.2 keyup Escape
wait "$host_pid" || true
wait "$join_pid" || true
echo "The player's key press to the screen:"
echo "  offline: $(sed -n 's/^key press to screen: //p' "$work/offline.out")"
echo "  online, the host: $(sed -n 's/^key press to screen: //p' "$work/host.out")"
