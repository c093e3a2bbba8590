#!/usr/bin/env bash
# Online play in two real windows under a virtual X server: one kiemura
# hosts through a kiemura-relay on loopback, the other joins with the code
# the host printed, and both players play a short two-player game with real
# key events, each in its own window (the settings screen shared, then
# worm 1 on the arrows of the host, worm 2 on the joiner's Left and A) until
# a worm hits something, and Esc on the settings screen ends the program on
# both. Both replays and
# checkpoints are the same, and kiemura-sim plays the replay to them.
# Command lines that make no sense are refused first. Exits 77 (skipped)
# when Xvfb or xdotool is missing.
#
# Usage: online_e2e.sh KIEMURA KIEMURA_SIM KIEMURA_RELAY
set -euo pipefail

game=$1
sim=$2
relay=$3

source "$(dirname "$0")/need_tools.sh"
need_tools Xvfb xdotool python3

source "$(dirname "$0")/xvfb_session.sh"
fail() {
  echo "FAILED: $*"
  for log in "$work"/*.err; do echo "$log:"; cat "$log"; done
  exit 1
}
others=()
trap 'for pid in "${others[@]}"; do kill "$pid" 2>/dev/null || true; done; cleanup' EXIT

source "$(dirname "$0")/../await_line.sh"
# Waits up to 30 s for window $1's title to match $2.
await_title() {
  for _ in $(seq 300); do
    [[ "$(xdotool getwindowname "$1")" =~ $2 ]] && return 0
    sleep 0.1
  done
  fail "the title says: $(xdotool getwindowname "$1")"
}
# Short presses in window $1, as a player's, long enough for the settings
# loop to see.
taps() {
  local window=$1
  shift
  focus_window "$window" 2>/dev/null || fail "window $window is gone"
  local key
  for key in "$@"; do xdotool keydown "$key" sleep 0.08 keyup "$key" sleep 0.15; done
}
# Waits up to $2 seconds for process $1 to end with status 0.
ends_well() {
  for _ in $(seq "$(($2 * 10))"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && return 1
  wait "$1"
}
ends() { python3 -c 'import json,sys; print(" ".join(json.loads(l)["end"] for l in open(sys.argv[1])))' "$1"; }

step "command lines that make no sense: one kiemura: line, exit status 2, no window"
touch "$work/replay.txt"
while IFS='|' read -r options said; do
  status=0
  # shellcheck disable=SC2086
  out=$("$game" --window $options 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "$options: exit status $status"
  [ "$(wc -l <<<"$out")" -eq 1 ] && [[ "$out" == "kiemura: $said"* ]] || fail "$options said: $out"
done <<TABLE
--host --join 127.0.0.1:7400/ABCDE-FGHJK|--host excludes --join
--host --replay $work/replay.txt|--host excludes --replay
--join ABCDE-FGHJK --replay $work/replay.txt|--join excludes --replay
--join ABCDE-FGHJK|--join ABCDE-FGHJK: a session code needs a relay
--relay 127.0.0.1:7401|--relay needs --host or --join
TABLE
if xdotool search --name '^Kiemura' >/dev/null 2>&1; then fail "a window opened"; fi

step "a host and a joiner through the relay, in two windows"
"$relay" --listen 127.0.0.1:0 >"$work/relay.log" 2>&1 &
others+=($!)
relay_at=127.0.0.1:$(await_line "$work/relay.log" '.*listening on 127\.0\.0\.1:\([0-9]*\)$')
"$game" --window --scale 1 --host --relay "$relay_at" --record "$work/host.txt" \
  --checkpoints "$work/host.jsonl" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
others+=("$host_pid")
code=$(await_line "$work/host.out" '^kiemura: session code \([0-9A-Z-]*\) at the relay .*$') ||
  fail "the host printed no code"
grep -qx "kiemura: the friend joins with: kiemura --join $code --relay $relay_at" "$work/host.out" ||
  fail "the host said: $(cat "$work/host.out")"
host_window=$(await_window --pid "$host_pid")
[ -n "$host_window" ] || fail "no window of the host"
await_title "$host_window" '^Kiemura: waiting for the friend$'
"$game" --window --scale 1 --join "$code" --relay "$relay_at" --record "$work/join.txt" \
  --checkpoints "$work/join.jsonl" >"$work/join.out" 2>"$work/join.err" &
join_pid=$!
others+=("$join_pid")
join_window=$(await_window --pid "$join_pid")
[ -n "$join_window" ] || fail "no window of the joiner"
await_title "$host_window" '^Kiemura: connected, [0-9]+ ms$'
await_title "$join_window" '^Kiemura: connected, [0-9]+ ms$'

step "both players on the one settings screen: row 8, the players, to two"
taps "$host_window" Down Down Down Down
taps "$join_window" Down Down Down Right
sleep 0.5
step "a game: both steer, each in its own window, until a worm hits something"
taps "$join_window" Return
sleep 1
focus_window "$host_window"
xdotool keydown Left sleep 0.6 keyup Left
focus_window "$join_window"
xdotool keydown Left sleep 0.4 keyup Left keydown a sleep 0.3 keyup a
sleep 9
step "Esc on the settings screen ends the program on both"
taps "$join_window" Escape
ends_well "$join_pid" 15 || { cat "$work/join.err"; fail "the joiner did not end well"; }
ends_well "$host_pid" 15 || { cat "$work/host.err"; fail "the host did not end well"; }
grep -qx "kiemura: the session ended: the game is over" "$work/host.err" ||
  fail "the host said: $(cat "$work/host.err")"

step "both replays and checkpoints the same, and the simulator's"
cmp "$work/host.txt" "$work/join.txt" || fail "the replays differ"
cmp "$work/host.jsonl" "$work/join.jsonl" || fail "the checkpoints differ"
[[ "$(ends "$work/host.jsonl")" =~ ^(wall|trail)\ exit$ ]] || fail "the games ended: $(ends "$work/host.jsonl")"
python3 - "$work/host.jsonl" <<'PY' || fail "not a two-player game"
import json, sys
sys.exit(0 if json.loads(open(sys.argv[1]).readline())["record"]["PEL!"] == 2 else 1)
PY
grep -q ' press a$' "$work/host.txt" || fail "no key of player 2 in the replay"
"$sim" "$work/host.txt" --checkpoints "$work/sim.jsonl" >/dev/null
cmp "$work/host.jsonl" "$work/sim.jsonl" || fail "the simulator plays the replay otherwise"
step "a host that listens itself, closed while it waits for the friend, ends at once"
"$game" --window --scale 1 --host --bind 127.0.0.1 --port 0 >"$work/alone.out" 2>"$work/alone.err" &
alone_pid=$!
others+=("$alone_pid")
await_line "$work/alone.out" '^kiemura: the friend joins with: kiemura --join \(127\.0\.0\.1:[0-9]*\/.*\)$' >/dev/null ||
  fail "the host told no address: $(cat "$work/alone.out")"
alone_window=$(await_window --pid "$alone_pid")
await_title "$alone_window" '^Kiemura: waiting for the friend$'
kill -TERM "$alone_pid"
ends_well "$alone_pid" 2 || fail "the waiting host did not end at once and well"
grep -qx "kiemura: closed before the game began" "$work/alone.err" ||
  fail "the waiting host said: $(cat "$work/alone.err")"
echo "passed"
