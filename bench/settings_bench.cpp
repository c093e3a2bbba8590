// One pass of the settings loop, no key down: the key read, the clamps, the
// eight values printed, the values applied.

#include <benchmark/benchmark.h>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"
#include "settings/settings_screen.h"

namespace {

void BM_SettingsPass(benchmark::State& state) {
  game::Record r;
  platform::Machine pc;
  cycle::Cycle cycle;
  while (cycle.next() != game::Routine::SettingsPass) cycle.step(r, pc);
  for (auto _ : state) {
    benchmark::DoNotOptimize(settings::settingsPass(r, pc));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SettingsPass);

}  // namespace
