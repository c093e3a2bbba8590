#!/usr/bin/env bash
# Runs each fuzz target for a bounded time: the script parser (fuzz_script),
# the player's commands from the openings of a run (fuzz_play), the game
# messages' reader (fuzz_message), the hello's and the server's answers'
# readers (fuzz_handshake), the relay's WebSocket upgrade and first message
# (fuzz_upgrade), the codes, addresses and joins (fuzz_address) and a pairing
# fed connections, hellos, messages and disconnects (fuzz_pairing). As many
# run at once as the machine has cores. Each works in a scratch corpus,
# BUILD_DIR/corpus/TARGET: the hand-made seeds of fuzz/corpus/TARGET are
# copied in, and the fuzzer keeps what it finds new there only, so a run
# never adds files to the folders that tests/robustness reads, and a later
# run goes on from where this one left. An input that breaks something is
# kept in BUILD_DIR/crashes/TARGET; copy it into
# tests/robustness/fixtures/TARGET so that the tests run it from then on.
#
# Usage: fuzz/run.sh [BUILD_DIR] [SECONDS]   (defaults: build-fuzz 60, per target)
set -euo pipefail

build=${1:-build-fuzz}
seconds=${2:-60}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
targets=(script play message handshake upgrade address pairing)

# The longest input of each target: a play input longer is a hundred
# commands or more, far beyond the ticks it may play; a message or an
# upgrade somewhat longer than the 32 KiB a message may have, so that the
# bound itself is tried.
max_len() {
  case $1 in
    play) echo 512 ;;
    message | handshake | upgrade) echo 40000 ;;
    *) echo 4096 ;;
  esac
}

# One target's run; its one line of result goes to BUILD_DIR/fuzz_TARGET.result.
run_one() {
  local target=$1 fuzzer="$build/fuzz_$1" corpus="$build/corpus/$1" crashes="$build/crashes/$1"
  local log="$build/fuzz_$1.log" result="$build/fuzz_$1.result"
  mkdir -p "$corpus" "$crashes"
  cp -- "$seeds/$target"/* "$corpus/"
  if "$fuzzer" -max_total_time="$seconds" -max_len="$(max_len "$target")" -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "ok ${runs:-0} fuzz_$target: ${runs:-?} runs in ${seconds} s (${rate:-?} a second on one core), nothing found" >"$result"
  else
    echo "fault 0 fuzz_$target: a fault found; the input is in $crashes/, the log in $log" >"$result"
  fi
}

for target in "${targets[@]}"; do
  [ -x "$build/fuzz_$target" ] || { echo "fuzz: $build/fuzz_$target is not built" >&2; exit 2; }
  rm -f "$build/fuzz_$target.result"
done
export build seconds seeds
export -f run_one max_len
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {}

status=0
total=0
for target in "${targets[@]}"; do
  read -r outcome runs line <"$build/fuzz_$target.result"
  if [ "$outcome" = ok ]; then
    echo "$line"
    total=$((total + runs))
  else
    echo "$line" >&2
    grep -E 'ERROR|invariant broken|script parser|reader:|upgrade:|pairing:|SUMMARY' \
      "$build/fuzz_$target.log" | head -20 >&2 || true
    status=1
  fi
done
echo "fuzz: $total runs in all"
exit "$status"
