#!/usr/bin/env bash
# Replays of the real game: kiemura under a virtual X server, played with
# real key events (several games, both players, the fine system) and
# recorded; the simulator plays the recording to the same record and screen
# at every game end, and so does kiemura's own playback in its window, real
# keys notwithstanding. A recording cut short by SIGKILL still replays up to
# its last game end; one ended by SIGTERM replays to where it ended. Exits 77
# (skipped) when Xvfb or xdotool is missing.
#
# Usage: replay_e2e.sh KIEMURA KIEMURA_SIM
set -euo pipefail

game=$1
sim=$2

source "$(dirname "$0")/need_tools.sh"
need_tools Xvfb xdotool python3

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAILED: $*"; exit 1; }

# Starts the game with the given options and gives its window the keyboard.
start() {
  "$game" --window --scale 1 "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(await_window --name '^Kiemura$')
  [ -n "$window" ] || { cat "$work/game.log"; fail "no window"; }
  # There is no window manager: the window gets the keyboard from us.
  focus_window "$window"
  sleep 1
}
# Waits up to $1 seconds for the game to end; its exit status must be 0.
finished() {
  for _ in $(seq "$(($1 * 10))"); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && return 1
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] || { cat "$work/game.log"; fail "exit status $status"; }
}
# A short press, as a player's, long enough for the settings loop to see.
tap() { xdotool keydown "$1" sleep 0.08 keyup "$1" sleep 0.15; }
# Esc until the program has ended: a game still running ends first.
leave() {
  for _ in 1 2 3 4; do
    tap Escape
    finished 5 && return 0
  done
  fail "Esc did not end the program"
}
# The game ends ("esc", "trail", "wall") in a checkpoints file, and how the
# run ended.
ends() { python3 -c 'import json,sys; print(" ".join(json.loads(l)["end"] for l in open(sys.argv[1])))' "$1"; }

step "a recording that cannot be created: one line, exit status 1, no window"
status=0
out=$("$game" --window --record "$work/missing/replay.txt" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "exit status $status"
[[ "$out" =~ ^kiemura:\ cannot\ write\ .*missing/replay.txt:\ the\ folder\ .*\ does\ not\ exist$ ]] || fail "said: $out"
if xdotool search --name '^Kiemura$' >/dev/null 2>&1; then fail "a window opened"; fi

step "a recorded run: the fine system, two players, three games"
start --record "$work/replay.txt" --checkpoints "$work/live.jsonl"
# Row 6, the movement system, to fine; row 8, the players, to two.
for _ in 1 2 3 4 5; do tap Down; done
tap Right
tap Down
tap KP_2
tap KP_6
# The first game: both worms turn, then run on until one hits something.
tap Return
xdotool keydown Left keydown a sleep 0.6 keyup a sleep 0.4 keyup Left
xdotool keydown d sleep 0.3 keyup d
sleep 9
# The second game, ended with Esc while both steer.
tap Return
xdotool keydown Right keydown d sleep 0.8 keyup d keyup Right
tap Escape
sleep 4
# The third game, to its end; then Esc on the settings screen.
tap Return
xdotool keydown KP_4 keydown a sleep 0.5 keyup KP_4 sleep 0.3 keyup a
sleep 9
leave
[ "$(ends "$work/live.jsonl" | wc -w)" -ge 4 ] || fail "fewer than three games: $(ends "$work/live.jsonl")"
[[ "$(ends "$work/live.jsonl")" =~ esc.*\ exit$ ]] || fail "games ended: $(ends "$work/live.jsonl")"
python3 - "$work/live.jsonl" <<'PY' || fail "not a two-player game on the fine system"
import json, sys
first = json.loads(open(sys.argv[1]).readline())["record"]
sys.exit(0 if first["SYS!"] == 1 and first["PEL!"] == 2 else 1)
PY
grep -q '^seed ' "$work/replay.txt" || fail "no seed in the replay"
grep -q '^stop ' "$work/replay.txt" || fail "no stop in the replay"
echo "games ended: $(ends "$work/live.jsonl"); $(grep -c ' press ' "$work/replay.txt") key presses," \
  "$(grep -c ' skip-to ' "$work/replay.txt" || true) skips"

step "the simulator plays the recording to the same checkpoints"
"$sim" "$work/replay.txt" --checkpoints "$work/sim.jsonl" >/dev/null
cmp -s "$work/live.jsonl" "$work/sim.jsonl" || {
  diff <(cut -c1-200 "$work/live.jsonl") <(cut -c1-200 "$work/sim.jsonl") || true
  fail "the simulator's checkpoints differ from the recorded run's"
}

step "kiemura plays it back in its window to the same checkpoints, ignoring the keyboard"
start --replay "$work/replay.txt" --checkpoints "$work/playback.jsonl"
# Real keys do nothing to a playback, Esc and Enter included; the playback
# ends where the recording ended.
tap Escape
xdotool keydown Left sleep 0.5 keyup Left
tap Return
finished 120 || fail "the playback did not end"
cmp -s "$work/live.jsonl" "$work/playback.jsonl" || {
  diff <(cut -c1-200 "$work/live.jsonl") <(cut -c1-200 "$work/playback.jsonl") || true
  fail "the playback's checkpoints differ from the recorded run's"
}

step "a recording cut short by SIGKILL replays up to its last game end"
start --record "$work/cut.txt" --checkpoints "$work/cut-live.jsonl"
tap Return
sleep 5  # the worm runs down into the wall
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
[ -s "$work/cut-live.jsonl" ] || fail "no game end was recorded"
"$sim" "$work/cut.txt" --checkpoints "$work/cut-sim.jsonl" >/dev/null
cmp -s <(head -1 "$work/cut-live.jsonl") <(head -1 "$work/cut-sim.jsonl") || fail "the cut recording replays otherwise"
# To that game end and no further: stopped there, no key held on after it.
[[ "$(ends "$work/cut-sim.jsonl")" =~ ^(wall|trail)\ stop$ ]] || fail "the cut recording replays to: $(ends "$work/cut-sim.jsonl")"
if ls "$work" | grep -q '\.tmp'; then fail "temporary files left: $(ls "$work")"; fi

step "a recording ended by SIGTERM in the middle of a game replays to the same end"
start --record "$work/term.txt" --checkpoints "$work/term-live.jsonl"
tap Return
xdotool keydown Left
sleep 1.5
kill -TERM "$game_pid"
finished 10 || fail "SIGTERM did not end the program"
xdotool keyup Left
[ "$(ends "$work/term-live.jsonl")" = stop ] || fail "ended: $(ends "$work/term-live.jsonl")"
"$sim" "$work/term.txt" --checkpoints "$work/term-sim.jsonl" >/dev/null
cmp -s "$work/term-live.jsonl" "$work/term-sim.jsonl" || fail "the simulator stops elsewhere"

step "SIGHUP ends the game as SIGTERM does, the recording finished with its stop"
start --record "$work/hup.txt"
tap Return
sleep 1
kill -HUP "$game_pid"
finished 10 || fail "SIGHUP did not end the program"
[[ "$(tail -1 "$work/hup.txt")" =~ ^stop\  ]] || fail "the recording ends: $(tail -1 "$work/hup.txt")"

step "a recording that cannot be written is told at once, in the title and on standard error"
if mknod "$work/full" c 1 7 2>/dev/null && [ -c "$work/full" ]; then
  "$game" --window --scale 1 --record "$work/full" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(await_window --name '^Kiemura: cannot write .*full: No space left on device$')
  [ -n "$window" ] || { cat "$work/game.log"; fail "no window telling of the full device"; }
  kill -0 "$game_pid" || fail "the game did not play on"
  grep -qx "kiemura: cannot write $work/full: No space left on device" "$work/game.log" ||
    fail "standard error said: $(cat "$work/game.log")"
  kill -TERM "$game_pid"
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 1 ] || fail "exit status $status"
  [ -c "$work/full" ] || fail "the device was replaced"
else
  echo "skipped: no device node can be made here"
fi
echo "passed"
