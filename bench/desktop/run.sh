#!/usr/bin/env bash
# The desktop game's pacing under a virtual X server: CPU time as a share of
# one core and wake-ups a second on the settings screen and while playing,
# beside an SDL window that only waits for its events; how late ticks start
# against the virtual schedule, and how long a key press takes to reach the
# screen. Not a test: the figures depend on the machine.
#
# With PADS, that many game controllers are plugged in and lie at rest
# throughout (SDL's virtual ones, through the benchmark's kiemura-bench-pads
# loaded into the game).
#
# Usage: bench/desktop/run.sh [BUILD_DIR] [SECONDS] [PADS]   (defaults: build 20 0)
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
pads=${3:-0}
game="$build/app/kiemura"
idle="$build/bench/desktop/kiemura-idle-window"
pads_library="$build/bench/desktop/libkiemura-bench-pads.so"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
for program in "$game" "$idle"; do
  [ -x "$program" ] || { echo "bench: $program is not built" >&2; exit 1; }
done
preload=()
if [ "$pads" -gt 0 ]; then
  [ -f "$pads_library" ] || { echo "bench: $pads_library is not built" >&2; exit 1; }
  preload=(env LD_PRELOAD="$(realpath "$pads_library")" KIEMURA_BENCH_PADS="$pads")
fi

source "$(dirname "$0")/../../tests/host/desktop/xvfb_session.sh"

source "$(dirname "$0")/process_time.sh"
source "$(dirname "$0")/steering.sh"

# CPU time and sleeps of process $1 over the next $seconds s; sets cpu and
# wakes.
measure_idle() {
  local cpu_before sleeps_before
  cpu_before=$(cpu_ns "$1")
  sleeps_before=$(sleeps "$1")
  sleep "$seconds"
  cpu=$(( $(cpu_ns "$1") - cpu_before ))
  wakes=$(( $(sleeps "$1") - sleeps_before ))
}

# Starts the game and waits for its window; sets game_pid and window.
start_game() {
  "${preload[@]}" "$game" --window --scale 1 --pace-report 2>"$work/$1.report" &
  game_pid=$!
  window=$(await_window --name '^Kiemura$')
  focus_window "$window"
  sleep 2  # let start-up settle before measuring
}

# Ends the game from the settings screen and waits for it.
leave_game() {
  xdotool keydown Escape sleep 0.2 keyup Escape
  wait "$game_pid"
  game_pid=
}


# The yardstick: an SDL window doing nothing, as long.
"$idle" &
game_pid=$!
focus_window "$(await_window --name '^Kiemura idle yardstick$')"
sleep 2
measure_idle "$game_pid"
idle_cpu=$cpu idle_wakes=$wakes
leave_game

# The settings screen, left alone.
start_game settings
measure_idle "$game_pid"
settings_cpu=$cpu settings_wakes=$wakes
leave_game

# A game at the default settings, the worm circling on the keypad's 4.
start_game play
start_playing
before=$(cpu_ns "$game_pid")
sleeps_before=$(sleeps "$game_pid")
steer
play_cpu=$(( $(cpu_ns "$game_pid") - before ))
play_wakes=$(( $(sleeps "$game_pid") - sleeps_before ))
end_playing
leave_game

echo "Desktop game under Xvfb, $seconds s per phase, $pads controllers plugged in"
echo "idle SDL window: $(share "$idle_cpu") of one core, $(rate "$idle_wakes") wake-ups/s"
echo "settings screen: $(share "$settings_cpu") of one core, $(rate "$settings_wakes") wake-ups/s"
echo "playing:         $(share "$play_cpu") of one core, $(rate "$play_wakes") wake-ups/s"
sed 's/^/play: /' "$work/play.report"
