// A food respawn on a crowded arena: half of the field covered by trails in
// vertical stripes 3 pixels wide and 3 apart, so that one place in six is
// free ground and a respawn takes about six tries.

#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "play/food.h"
#include "play/game_set_up.h"
#include "play/worm.h"

namespace {

constexpr int stripe = 3;

// The stripes' colour at column x: a worm colour or the black ground.
int stripeColour(const game::Record& r, int x) {
  return (x / stripe) % 2 == 0 ? static_cast<int>(r.GOL1) : 0;
}

void drawStripes(const game::Record& r, platform::Machine& pc, int fromX, int toX, float y1,
                 float y2) {
  for (int x = fromX; x <= toX; ++x) {
    pc.drawFilledBox(static_cast<float>(x), y1, static_cast<float>(x), y2, stripeColour(r, x));
  }
}

void BM_FoodRespawn(benchmark::State& state) {
  game::Record r = bench::settingsDefaults();
  platform::Machine pc;
  pc.randomGenerator().seed(4242);
  play::ALKU(r, pc);
  drawStripes(r, pc, 99, 541, 99, 381);
  for (auto _ : state) {
    play::respawnFood(r, pc, play::worm1(r));
    // The stripes again under the new square, so that every respawn finds
    // the arena as crowded as the first.
    const int hx = static_cast<int>(r.HX);
    drawStripes(r, pc, hx - 1, hx + 2, r.HY - 1, r.HY + 2);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FoodRespawn);

}  // namespace
