// The simulator on a long replay, in process and as kiemura-sim runs it
// (quiet settings passes counted at once): ticks per second, and virtual
// time per real time.

#include <benchmark/benchmark.h>

#include "long_replay.h"
#include "run/script_run.h"

namespace {

constexpr int replayGames = 20;

// Counts finished ticks: a step that ran any other routine, such as a settings pass, leaves the
// count alone.
class TickCount : public run::StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record&, const platform::Machine&) override {
    if (step.ran == game::Routine::Tick) ++ticks;
  }
  std::uint64_t ticks = 0;
};

void BM_SimulatorReplay(benchmark::State& state) {
  static const run::Script replay = bench::longReplay(replayGames);
  double ticks = 0;
  double virtualSeconds = 0;
  for (auto _ : state) {
    run::ScriptRun run(replay);
    TickCount count;
    run.addObserver(count);
    const run::RunResult result = run.run(run::QuietPasses::Counted);
    ticks += static_cast<double>(count.ticks);
    virtualSeconds += static_cast<double>(result.virtualTime) * 1e-9;
  }
  state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
  state.counters["virtual/real"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
  state.counters["ticks"] = ticks / static_cast<double>(state.iterations());
  state.counters["virtual_s"] = virtualSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SimulatorReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
