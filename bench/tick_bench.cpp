// One tick of play at worm lengths 20, 1000 and 3499, one and two players.

#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

void BM_Tick(benchmark::State& state) {
  bench::StraightGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    if (!game.tick()) {
      state.SkipWithError("a tick ended the game");
      break;
    }
    if (game.nextColumnIfDue()) {
      state.PauseTiming();
      game.redrawArena();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Tick)->ArgNames({"players", "length"})->ArgsProduct({{1, 2}, {20, 1000, 3499}});

}  // namespace
