#!/usr/bin/env bash
# The whole simulator timed on a long replay: kiemura-long-replay records
# GAMES games at the default settings played by the automatic player (a fixed
# seed, so always the same replay); kiemura-sim then plays it RUNS times and
# the median run is kept. Prints the ticks per second and the virtual time
# played per second of real time; then the same for an idle hour of the
# settings screen (a script of one line, `stop 3600000`).
#
# Usage: bench/sim_speed.sh [BUILD_DIR] [GAMES] [RUNS]   (defaults: build-bench 20 5)
set -euo pipefail

build=${1:-build-bench}
games=${2:-20}
runs=${3:-5}
sim="$build/app/kiemura-sim"
maker="$build/bench/kiemura-long-replay"
for tool in "$sim" "$maker"; do
  [ -x "$tool" ] || { echo "sim_speed: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$games" "$work/replay.txt"

# The ticks and the virtual time, from a run with a trace (not timed).
"$sim" "$work/replay.txt" --trace "$work/trace.jsonl" 2>"$work/summary"
ticks=$(wc -l <"$work/trace.jsonl")
virtual_ms=$(sed -n 's/.*virtual time \([0-9.]*\) ms.*/\1/p' "$work/summary")

# The median of RUNS whole runs of kiemura-sim on a script, in nanoseconds.
median_run() {
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$sim" "$1" 2>/dev/null
    end=$(date +%s%N)
    echo $((end - start))
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}
median_ns=$(median_run "$work/replay.txt")
echo "stop 3600000" >"$work/idle.txt"
idle_ns=$(median_run "$work/idle.txt")

awk -v games="$games" -v ticks="$ticks" -v virtual_ms="$virtual_ms" -v ns="$median_ns" \
  -v runs="$runs" -v idle_ns="$idle_ns" 'BEGIN {
  real = ns / 1e9
  printf "long replay: %d games, %d ticks, %.1f s of virtual time\n", games, ticks, virtual_ms / 1000
  printf "kiemura-sim: %.3f s (median of %d runs): %.0f ticks/s, %.0f x real time\n",
         real, runs, ticks / real, virtual_ms / 1000 / real
  printf "an idle hour of the settings screen: %.4f s (median of %d runs)\n", idle_ns / 1e9, runs
}'
