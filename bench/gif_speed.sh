#!/usr/bin/env bash
# kiemura-sim --gif timed as a whole program on every committed replay and on
# a session of about ten minutes (12 games of the automatic player, from
# kiemura-long-replay's fixed seed): each run RUNS times at scale 1, the
# median kept. Prints, for each, the virtual time, the median CPU time (user
# and system) and wall time, the virtual time played per CPU second, and the
# GIF's size in MB (10^6 bytes) per virtual minute.
#
# Usage: bench/gif_speed.sh [BUILD_DIR] [RUNS]   (defaults: build-bench 5)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
runs=${2:-5}
sim="$build/app/kiemura-sim"
maker="$build/bench/kiemura-long-replay"
for tool in "$sim" "$maker"; do
  [ -x "$tool" ] || { echo "gif_speed: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" 12 "$work/session-12-games.txt"

# The median of a column of numbers.
median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }

printf '%-28s %10s %9s %9s %12s %8s\n' replay "virtual s" "cpu s" "wall s" "x real time" "MB/min"
for replay in tests/replays/*.txt tests/web/replays/*.txt "$work/session-12-games.txt"; do
  name=$(basename "$replay" .txt)
  virtual_ms=$("$sim" "$replay" | sed -n 's/.*virtual time \([0-9.]*\) ms.*/\1/p')
  : >"$work/times"
  for _ in $(seq "$runs"); do
    TIMEFORMAT='%R %U %S'
    { time "$sim" "$replay" --gif "$work/clip.gif" >/dev/null; } 2>>"$work/times"
  done
  cpu=$(awk '{ print $2 + $3 }' "$work/times" | median)
  wall=$(awk '{ print $1 }' "$work/times" | median)
  bytes=$(wc -c <"$work/clip.gif")
  awk -v name="$name" -v ms="$virtual_ms" -v cpu="$cpu" -v wall="$wall" -v bytes="$bytes" 'BEGIN {
    printf "%-28s %10.1f %9.3f %9.3f %12.0f %8.2f\n", name, ms / 1000, cpu, wall,
           ms / 1000 / (cpu > 0 ? cpu : 0.001), bytes / 1e6 / (ms / 60000)
  }'
done
echo "(median of $runs runs each; x real time: virtual seconds per CPU second)"
