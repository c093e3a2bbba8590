// A minute of a game as an animated GIF at scale 1, in process: the size of
// the GIF, and the minute played and encoded per second of real time (the
// simulation included, as kiemura-sim --gif does it).

#include <benchmark/benchmark.h>

#include "host/clip/gif_of_run.h"
#include "long_replay.h"

namespace {

// The long replay's second game is played from about 19 s to 93 s: the
// minute from 20 s on is all play.
constexpr platform::Nanoseconds clipStart = 20'000 * platform::nanosecondsPerMillisecond;
constexpr platform::Nanoseconds clipLength = 60'000 * platform::nanosecondsPerMillisecond;

void BM_GifOfAMinuteOfPlay(benchmark::State& state) {
  static const run::Script replay = [] {
    run::Script script = bench::longReplay(2);
    script.stop = clipStart + clipLength;
    return script;
  }();
  host::clip::ClipSettings settings;
  settings.from = clipStart;
  settings.to = clipStart + clipLength;
  double bytes = 0;
  for (auto _ : state) bytes = static_cast<double>(host::clip::gifOfRun(replay, settings).size());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["gif_bytes"] = bytes;
  state.counters["clip/real"] = benchmark::Counter(
      iterations * static_cast<double>(clipLength) * 1e-9, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GifOfAMinuteOfPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
