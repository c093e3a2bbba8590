// Bytes set on the keyboard port for given reads, as a script's on-read lines
// set them: the cost per line of setting them all and making every read,
// which stays flat however many lines there are.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/keyboard.h"

namespace {

// Sets `lines` bytes, one on every other read, in read order or in reverse,
// then makes every read up to the last one set.
void setAndRead(benchmark::State& state, bool reversed) {
  const auto lines = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    platform::Keyboard keyboard;
    for (std::uint64_t i = 1; i <= lines; ++i) {
      const std::uint64_t line = reversed ? lines + 1 - i : i;
      keyboard.setPortByteOnRead(2 * line, static_cast<std::uint8_t>(line));
    }
    std::uint64_t sum = 0;
    for (std::uint64_t read = 1; read <= 2 * lines; ++read) sum += keyboard.readPort();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_OnReadLinesInOrder(benchmark::State& state) { setAndRead(state, false); }
void BM_OnReadLinesReversed(benchmark::State& state) { setAndRead(state, true); }

BENCHMARK(BM_OnReadLinesInOrder)->RangeMultiplier(10)->Range(1'000, 1'000'000);
BENCHMARK(BM_OnReadLinesReversed)->RangeMultiplier(10)->Range(1'000, 1'000'000);

}  // namespace
