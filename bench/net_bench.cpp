// Online play at a 150 ms round trip (jitter up to 75 ms): a whole session
// of the committed two-player replay between two headless peers, with how
// often each side went back, how much game it ran again and the bytes on
// the wire; and the time of one going back and running 150 ms on again in
// the middle of a game.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/rollback_run.h"
#include "run/script.h"
#include "support/two_peers.h"

namespace {

constexpr platform::Nanoseconds ms = platform::nanosecondsPerMillisecond;
constexpr platform::Nanoseconds roundTrip = 150 * ms;

run::Script twoPlayerReplay() {
  const std::filesystem::path path =
      std::filesystem::path(KIEMURA_REPLAYS) / "fine-two-players.txt";
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return run::parseScript(text.str(), path.string());
}

void BM_OnlineSession(benchmark::State& state) {
  const run::Script script = twoPlayerReplay();
  net::testing::SessionSetup setup;
  setup.link = {roundTrip, roundTrip / 2, 7};
  setup.inputDelay = state.range(0) * ms;
  net::testing::SessionResult session;
  for (auto _ : state) {
    session = net::testing::playSession(script, setup);
    benchmark::DoNotOptimize(session);
  }
  const double seconds = static_cast<double>(session.realTime) / 1e9;
  const net::RollbackCounts& rollbacks = session.host.counts.rollbacks;
  const double perRollback =
      rollbacks.rollbacks == 0 ? 0.0 : 1.0 / static_cast<double>(rollbacks.rollbacks);
  state.counters["rollbacks_per_s"] = static_cast<double>(rollbacks.rollbacks) / seconds;
  state.counters["again_ms_per_rollback"] =
      static_cast<double>(rollbacks.virtualAgain) / 1e6 * perRollback;
  state.counters["wire_bytes_per_s"] = static_cast<double>(session.host.counts.bytesSent) / seconds;
  state.counters["session_s"] = seconds;
}
BENCHMARK(BM_OnlineSession)
    ->ArgName("delay_ms")
    ->Arg(0)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);

// A run of the replay's keys in the first game, 3.6 s in, going back 150 ms
// and running on to where it stood, as a key from the friend makes it.
void BM_GoBackAndRunOn(benchmark::State& state) {
  const run::Script script = twoPlayerReplay();
  net::RollbackRun run(*script.clock, *script.seed);
  run.queue(script.keyEvents);
  const platform::Nanoseconds now = 3600 * ms;
  run.runTo(now);
  for (auto _ : state) {
    run.goBackBefore(now - roundTrip);
    run.queue(script.keyEvents);
    run.runTo(now);
  }
  state.counters["again_ms"] = static_cast<double>(run.counts().virtualAgain) / 1e6 /
                               static_cast<double>(run.counts().rollbacks);
}
BENCHMARK(BM_GoBackAndRunOn)->Unit(benchmark::kMicrosecond);

}  // namespace
