#!/usr/bin/env bash
# Two headless peers over the real wire on loopback, each playing its own
# player's keys of the committed two-player replay at real pace: through the
# relay, and straight to a host that listens itself. Both sides' replays and
# checkpoints are byte for byte the same, kiemura-sim plays the replay to
# those checkpoints, and both players' keys are in it; a joiner killed and
# started again takes back its seat and ends with the same files, and so
# does a host killed and started again with its session code; a joiner that
# never comes back ends the host's session on a fault, exit status 1; a host
# whose checkpoints cannot be written says so at once, plays on, and ends
# with status 1, its old replay kept.
# Command lines that make no sense are refused with one line and exit
# status 2.
#
# Usage: peers_e2e.sh KIEMURA_PEER KIEMURA_RELAY KIEMURA_SIM REPLAY
set -euo pipefail

peer=$1
relay=$2
sim=$3
replay=$4

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }
step() { echo "-- $*"; }

source "$(dirname "$0")/../await_line.sh"

# Starts a hosting peer of the session $1 with the options $2; its pid in
# $started.
start_host() {
  # shellcheck disable=SC2086
  "$peer" --host $2 --record "$work/$1.host.txt" \
    --checkpoints "$work/$1.host.checkpoints" "$replay" >"$work/$1.host.log" 2>&1 &
  started=$!
  pids+=("$started")
}
# Starts a joining peer of the session $1 with the words $2 the host told,
# its output in $work/$1.$3.log; its pid in $started.
start_joiner() {
  # shellcheck disable=SC2086
  "$peer" --join $2 --record "$work/$1.join.txt" \
    --checkpoints "$work/$1.join.checkpoints" "$replay" >"$work/$1.$3.log" 2>&1 &
  started=$!
  pids+=("$started")
}

# Plays a session: the host's command line in $1 (its options), then waits
# for the line of the host's output that says how to join and runs the
# joiner with what it says; both must end with status 0 and the same files.
# With $3 "restart" the joiner is killed (kill -9) a few seconds into the
# game and started again with the same words: the new program takes back
# its seat, catches up, and writes the whole session as the host does. With
# "restart-host" the host is, and comes back with --code and the port it
# listened on: the joiner that stayed hands it the game.
session() {
  local name=$1 host_options=$2 restart=${3:-}
  start_host "$name" "$host_options"
  local host_pid=$started
  local join
  join=$(await_line "$work/$name.host.log" '.*the friend joins with: kiemura --join \(.*\)$') ||
    fail "$name: the host told no way to join"
  if [ "$restart" = restart ]; then
    start_joiner "$name" "$join" first
    local first_pid=$started
    # Past the joiner's first key (2450 ms into the replay), before its second.
    sleep 4
    kill -9 "$first_pid"
    wait "$first_pid" 2>/dev/null || true
    kill -0 "$host_pid" 2>/dev/null || { cat "$work/$name.host.log"; fail "$name: the host went with the joiner"; }
  fi
  start_joiner "$name" "$join" join
  local join_pid=$started
  if [ "$restart" = restart-host ]; then
    # Past the host's first key (3400 ms into the replay), while it holds it.
    sleep 4
    kill -9 "$host_pid"
    wait "$host_pid" 2>/dev/null || true
    kill -0 "$join_pid" 2>/dev/null || { cat "$work/$name.join.log"; fail "$name: the joiner went with the host"; }
    local code port
    code=$(await_line "$work/$name.host.log" '.*session code \([^ ,]*\).*') ||
      fail "$name: the host told no code"
    port=$(sed -n 's/.*listening on port \([0-9]*\)$/\1/p' "$work/$name.host.log")
    mv "$work/$name.host.log" "$work/$name.first.log"
    start_host "$name" "--code $code ${host_options/--port 0/--port $port}"
    host_pid=$started
  fi
  wait "$join_pid" || { cat "$work/$name.join.log"; fail "$name: the joiner failed"; }
  wait "$host_pid" || { cat "$work/$name.host.log"; fail "$name: the host failed"; }
  grep -q "the session ended: the host's script ended" "$work/$name.join.log" ||
    { cat "$work/$name.join.log"; fail "$name: the joiner's session did not end as the host's"; }
  cmp "$work/$name.host.txt" "$work/$name.join.txt" || fail "$name: the replays differ"
  cmp "$work/$name.host.checkpoints" "$work/$name.join.checkpoints" ||
    fail "$name: the checkpoints differ"
  "$sim" "$work/$name.host.txt" --checkpoints "$work/$name.sim.checkpoints" >/dev/null
  cmp "$work/$name.host.checkpoints" "$work/$name.sim.checkpoints" ||
    fail "$name: kiemura-sim plays the replay to other checkpoints"
  # Both players played: the session's replay holds the joiner's keys and
  # the host's. How the games went is not asked of it: a key lands at the
  # frame its time falls in, and on a busy machine a frame later turns a
  # worm a step later, so the games may end otherwise than the script's.
  grep -q ' press [ad]$' "$work/$name.host.txt" || fail "$name: no key of the joiner's in the replay"
  grep -q ' press \(left\|right\)$' "$work/$name.host.txt" || fail "$name: no key of the host's in the replay"
}

step "through the relay"
"$relay" --listen 127.0.0.1:0 >"$work/relay.log" 2>&1 &
pids+=($!)
relay_port=$(await_line "$work/relay.log" '.*listening on 127\.0\.0\.1:\([0-9]*\)$') ||
  fail "the relay did not start"
session relay "--relay 127.0.0.1:$relay_port"

step "straight to a host that listens itself"
session straight "--bind 127.0.0.1 --port 0"

step "through the relay, the joiner killed mid-game and started again"
session relay-restart "--relay 127.0.0.1:$relay_port" restart

step "straight to a host that listens itself, the joiner killed and started again"
session straight-restart "--bind 127.0.0.1 --port 0" restart

step "through the relay, the host killed mid-game and started again with its code"
session relay-host-restart "--relay 127.0.0.1:$relay_port" restart-host

step "straight to a host that listens itself, the host killed and started again on its port"
session straight-host-restart "--bind 127.0.0.1 --port 0" restart-host

step "a joiner killed who never comes back: the host ends on a fault, exit status 1, replay kept"
"$relay" --listen 127.0.0.1:0 --rejoin 1 >"$work/quick.log" 2>&1 &
pids+=($!)
quick_port=$(await_line "$work/quick.log" '.*listening on 127\.0\.0\.1:\([0-9]*\)$') ||
  fail "the relay with a short rejoin time did not start"
"$peer" --host --relay "127.0.0.1:$quick_port" --record "$work/alone.host.txt" "$replay" \
  >"$work/alone.host.log" 2>&1 &
alone_pid=$!
pids+=("$alone_pid")
join=$(await_line "$work/alone.host.log" '.*the friend joins with: kiemura --join \(.*\)$') ||
  fail "alone: the host told no way to join"
# shellcheck disable=SC2086
"$peer" --join $join "$replay" >"$work/alone.join.log" 2>&1 &
alone_join=$!
pids+=("$alone_join")
sleep 3
kill -9 "$alone_join"
wait "$alone_join" 2>/dev/null || true
status=0
wait "$alone_pid" || status=$?
[ "$status" -eq 1 ] || { cat "$work/alone.host.log"; fail "alone: exit status $status"; }
[ "$(tail -1 "$work/alone.host.log")" = "kiemura-peer: the session ended: the friend left" ] ||
  { cat "$work/alone.host.log"; fail "alone: the host did not say why"; }
grep -q ' press \(left\|right\)$' "$work/alone.host.txt" || fail "alone: the host's replay was not kept"

step "a host whose checkpoints cannot be written: told at once, played through, exit status 1, no file replaced"
if mknod "$work/full" c 1 7 2>/dev/null; then
  printf 'an older replay\n' >"$work/full.host.txt"
  "$peer" --host --relay "127.0.0.1:$relay_port" --record "$work/full.host.txt" \
    --checkpoints "$work/full" "$replay" >"$work/full.host.log" 2>&1 &
  full_pid=$!
  pids+=("$full_pid")
  join=$(await_line "$work/full.host.log" '.*the friend joins with: kiemura --join \(.*\)$') ||
    fail "full: the host told no way to join"
  # shellcheck disable=SC2086
  "$peer" --join $join "$replay" >"$work/full.join.log" 2>&1 &
  full_join=$!
  pids+=("$full_join")
  wait "$full_join" || { cat "$work/full.join.log"; fail "full: the joiner's session did not go through"; }
  status=0
  wait "$full_pid" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/full.host.log"; fail "full: exit status $status"; }
  told=$(grep -n "^kiemura-peer: cannot write $work/full: No space left on device$" "$work/full.host.log" | cut -d: -f1)
  ended=$(grep -n "the session ended: the host's script ended" "$work/full.host.log" | cut -d: -f1)
  [ "$(grep -c 'cannot write' "$work/full.host.log")" -eq 1 ] && [ -n "$ended" ] && [ "$told" -lt "$ended" ] ||
    { cat "$work/full.host.log"; fail "full: the failure was not told once, before the session ended"; }
  [ "$(cat "$work/full.host.txt")" = "an older replay" ] || fail "full: the old replay was replaced"
else
  echo "device nodes cannot be made here: skipped"
fi

step "a join with no such game: one line, exit status 1"
status=0
out=$("$peer" --join "ABCDE-FGHJK" --relay "127.0.0.1:$relay_port" "$replay" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "exit status $status: $out"
[ "$out" = "kiemura-peer: no game: no game with that code" ] || fail "said: $out"

step "command lines that make no sense: one line, exit status 2"
while IFS='|' read -r options said; do
  status=0
  # shellcheck disable=SC2086
  out=$("$peer" $options "$replay" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "$options: exit status $status"
  [[ "$out" == "kiemura-peer: $said"* && "$out" != *$'\n'* ]] || fail "$options said: $out"
done <<'TABLE'
--host --join 127.0.0.1:7400/ABCDE-FGHJK|--host excludes --join
--relay 127.0.0.1:7401|--relay needs --host or --join
--join ABCDE-FGHJK|--join ABCDE-FGHJK: a session code needs a relay
--join 127.0.0.1:7400|--join 127.0.0.1:7400: the friend's game also needs its code
--host --relay nowhere|--relay: not a HOST:PORT: nowhere
--host --relay 127.0.0.1:7401 --port 7000|--port and --bind are for a game that listens itself
--port 7000|--port requires --host
--code ABCDE-FGHJK|--code requires --host
--host --code nothing|--code: not a session code: nothing
--host --bogus|not an option of kiemura-peer: --bogus (kiemura-peer --help lists the options)
TABLE
# An empty name is never taken for no file, nor an empty address for none.
for option in --record --checkpoints --relay; do
  status=0
  out=$("$peer" --host "$option" '' "$replay" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "$option '': exit status $status"
  [[ "$out" == "kiemura-peer: $option: "*" is empty" && "$out" != *$'\n'* ]] || fail "$option '' said: $out"
done
status=0
out=$("$peer" --host '' 2>&1) || status=$?
[ "$status" -eq 2 ] && [ "$out" = "kiemura-peer: SCRIPT: the file name is empty" ] || fail "an empty script name said: $out"
echo "all passed"
