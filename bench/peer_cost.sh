#!/usr/bin/env bash
# What kiemura-peer costs in an online game: a host and a joiner through a
# kiemura-relay on loopback play the committed two-player replay (19 s) at
# real pace, each side its own player's keys. For each side, its CPU time
# as a share of one core and its wake-ups a second (voluntary context
# switches, every thread) over its whole run, from GNU time. With two or
# more builds, their sessions run at once, side by side. Not a test: the
# figures depend on the machine.
#
# Usage: bench/peer_cost.sh [BUILD_DIR ...]   (default: build)
set -euo pipefail

[ $# -gt 0 ] || set -- build
replay="$(dirname "$0")/../tests/web/replays/two-players.txt"
[ -x /usr/bin/time ] || { echo "bench: GNU time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/host/await_line.sh"

# Starts a session of build $1 in the background, its sides' figures in
# $work/$2.host and $work/$2.join.
session() {
  local build=$1 name=$2 port join
  "$build/app/kiemura-relay" --listen 127.0.0.1:0 >"$work/$name.relay.log" 2>&1 &
  pids+=($!)
  port=$(await_line "$work/$name.relay.log" '.*listening on 127\.0\.0\.1:\([0-9]*\)$')
  /usr/bin/time -o "$work/$name.host" -f '%e %U %S %w' \
    "$build/app/kiemura-peer" --host --relay "127.0.0.1:$port" "$replay" >"$work/$name.host.log" 2>&1 &
  pids+=($!)
  join=$(await_line "$work/$name.host.log" '.*the friend joins with: kiemura --join \(.*\)$')
  # shellcheck disable=SC2086
  /usr/bin/time -o "$work/$name.join" -f '%e %U %S %w' \
    "$build/app/kiemura-peer" --join $join "$replay" >"$work/$name.join.log" 2>&1 &
  pids+=($!)
}

# "elapsed user system wakes" as a share of one core and wake-ups a second.
figures() {
  awk '{ printf "%.2f %% of one core, %.0f wake-ups/s over %.1f s", ($2 + $3) / $1 * 100, $4 / $1, $1 }' "$1"
}

for i in $(seq $#); do session "${!i}" "s$i"; done
for i in $(seq $#); do
  while [ ! -s "$work/s$i.host" ] || [ ! -s "$work/s$i.join" ]; do sleep 0.5; done
done
echo "kiemura-peer, an online game through a relay on loopback"
for i in $(seq $#); do
  echo "${!i}: host:   $(figures "$work/s$i.host")"
  echo "${!i}: joiner: $(figures "$work/s$i.join")"
done
