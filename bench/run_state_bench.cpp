// A run saved as one value and restored, in the middle of a game of the long
// replay (a tick's pause): the time of each, and the size of what is saved
// (the value itself and what it holds on the heap: the keyboard's queue of
// the replay's events still to come, the port bytes).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <stdexcept>

#include "long_replay.h"
#include "run/script_run.h"

namespace {

constexpr int replayGames = 20;

// A run of the long replay, stopped in a tick's pause halfway through it.
run::ScriptRun& runHalfway() {
  static const run::Script replay = bench::longReplay(replayGames);
  static run::ScriptRun run(replay);
  static const bool placed = [] {
    const platform::Nanoseconds halfway = replay.keyEvents.back().at / 2;
    while (!run.finished() && !(run.machine().now() >= halfway && run.cycle().inPause())) {
      run.advance();
    }
    return run.cycle().inPause();
  }();
  if (!placed) throw std::logic_error("the long replay has no tick halfway");
  return run;
}

// The size of a saved run: the value, and the heap memory that taking it
// put in use (glibc's count of allocated bytes, before and after).
double savedBytes(const run::ScriptRun& run) {
  const std::size_t before = mallinfo2().uordblks;
  const run::ScriptRun::Saved saved = run.save();
  const std::size_t after = mallinfo2().uordblks;
  benchmark::DoNotOptimize(saved);
  return static_cast<double>(sizeof saved + (after - before));
}

void BM_SaveRun(benchmark::State& state) {
  const run::ScriptRun& run = runHalfway();
  for (auto _ : state) {
    run::ScriptRun::Saved saved = run.save();
    benchmark::DoNotOptimize(saved);
  }
  state.counters["bytes"] = savedBytes(run);
}

void BM_RestoreRun(benchmark::State& state) {
  run::ScriptRun& run = runHalfway();
  const run::ScriptRun::Saved saved = run.save();
  for (auto _ : state) {
    run.restore(saved);
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = savedBytes(run);
}

BENCHMARK(BM_SaveRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreRun)->Unit(benchmark::kMicrosecond);

}  // namespace
