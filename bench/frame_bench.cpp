// The window's picture taken for one frame while playing: after a tick of
// two worms 20 long (a few rows changed), and with nothing changed since the
// last frame (the frames drawn between ticks).

#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "host/desktop/picture.h"

namespace {

void BM_FrameAfterTick(benchmark::State& state) {
  bench::StraightGame game(2, 20);
  host::desktop::Picture picture;
  picture.update(game.machine().screen());
  for (auto _ : state) {
    state.PauseTiming();
    game.tick();
    if (game.nextColumnIfDue()) game.redrawArena();
    state.ResumeTiming();
    benchmark::DoNotOptimize(picture.update(game.machine().screen()));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FrameUnchanged(benchmark::State& state) {
  bench::StraightGame game(2, 20);
  host::desktop::Picture picture;
  picture.update(game.machine().screen());
  for (auto _ : state) benchmark::DoNotOptimize(picture.update(game.machine().screen()));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FrameAfterTick);
BENCHMARK(BM_FrameUnchanged);

}  // namespace
