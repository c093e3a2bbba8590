#!/usr/bin/env bash
# Runs each fuzz target for a bounded time: the script parser (fuzz_script)
# and the player's commands from the openings of a run (fuzz_play). Each
# works in a scratch corpus, BUILD_DIR/corpus/TARGET: the hand-made seeds of
# fuzz/corpus/TARGET are copied in, and the fuzzer keeps what it finds new
# there only, so a run never adds files to the folders that tests/robustness
# reads, and a later run goes on from where this one left. An input that breaks something is kept in
# BUILD_DIR/crashes/TARGET; copy it into tests/robustness/fixtures/TARGET so
# that the tests run it from then on.
#
# Usage: fuzz/run.sh [BUILD_DIR] [SECONDS]   (defaults: build-fuzz 60, per target)
set -euo pipefail

build=${1:-build-fuzz}
seconds=${2:-60}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
status=0
total=0

for target in script play; do
  fuzzer="$build/fuzz_$target"
  [ -x "$fuzzer" ] || { echo "fuzz: $fuzzer is not built" >&2; exit 2; }
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  log="$build/fuzz_$target.log"
  mkdir -p "$corpus" "$crashes"
  cp -- "$seeds/$target"/* "$corpus/"
  # A play input longer than this is a hundred commands or more, far beyond
  # the ticks it may play.
  max_len=4096
  [ "$target" = play ] && max_len=512
  if "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s (${rate:-?} a second on one core), nothing found"
    total=$((total + ${runs:-0}))
  else
    echo "fuzz_$target: a fault found; the input is in $crashes/, the log in $log" >&2
    grep -E 'ERROR|invariant broken|script parser|SUMMARY' "$log" | head -20 >&2 || true
    status=1
  fi
done
echo "fuzz: $total runs in all"
exit "$status"
