#!/usr/bin/env bash
# The desktop game's pacing under a virtual X server: CPU time as a share of
# one core on the settings screen and while playing, how late ticks start
# against the virtual schedule, and how long a key press takes to reach the
# screen. Not a test: the figures depend on the machine.
#
# Usage: bench/desktop/run.sh [BUILD_DIR] [SECONDS]   (defaults: build 20)
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
game="$build/app/kiemura"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
[ -x "$game" ] || { echo "bench: $game is not built" >&2; exit 1; }

source "$(dirname "$0")/../../tests/host/desktop/xvfb_session.sh"

# CPU time of the whole process so far, all its threads (a GL driver's
# among them), in nanoseconds: user and system time from /proc/PID/stat, in
# clock ticks. The command name in parentheses may hold spaces: the fields
# are counted after it.
cpu_ns() {
  local stat ticks
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  ticks=$(getconf CLK_TCK)
  awk -v t="$ticks" '{ printf "%d", ($12 + $13) * 1e9 / t }' <<<"$stat"
}

# Starts the game and waits for its window; sets game_pid and window.
start_game() {
  "$game" --window --scale 1 --pace-report 2>"$work/$1.report" &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Kiemura$' | head -1)
  focus_window "$window"
  sleep 2  # let start-up settle before measuring
}

# Ends the game from the settings screen and waits for it.
leave_game() {
  xdotool keydown Escape sleep 0.2 keyup Escape
  wait "$game_pid"
  game_pid=
}

share() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%.2f %%", ns / (s * 1e9) * 100 }'; }

# The settings screen, left alone.
start_game settings
before=$(cpu_ns "$game_pid")
sleep "$seconds"
settings_cpu=$(( $(cpu_ns "$game_pid") - before ))
leave_game

# A game at the default settings: the worm circles with the keypad's 4
# held, let go briefly every 0.45 s so that every press is a fresh one.
start_game play
xdotool keydown Return sleep 0.1 keyup Return sleep 0.5
steering=()
for _ in $(seq $(( seconds * 20 / 9 ))); do steering+=(keydown KP_Left sleep 0.4 keyup KP_Left sleep 0.05); done
before=$(cpu_ns "$game_pid")
xdotool "${steering[@]}"
play_cpu=$(( $(cpu_ns "$game_pid") - before ))
# Esc held over a tick ends the game; the wipe, then Esc leaves.
xdotool keydown Escape sleep 0.2 keyup Escape sleep 4
leave_game

echo "Desktop game under Xvfb, $seconds s per phase"
echo "CPU, settings screen: $(share "$settings_cpu") of one core"
echo "CPU, playing:         $(share "$play_cpu") of one core"
sed 's/^/play: /' "$work/play.report"
