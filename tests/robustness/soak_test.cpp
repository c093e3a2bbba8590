// Random play for more than a million ticks, over many games and every kind
// of settings, with every invariant checked at every step.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "support/run.h"

namespace robustness {
namespace {

constexpr platform::Nanoseconds minute = 60'000 * platform::nanosecondsPerMillisecond;
// Eight shards that ctest runs side by side.
constexpr int shards = 8;
constexpr std::uint64_t ticksPerShard = 1'000'000 / shards;
// Commands per run: about ten minutes of play and settings edits.
constexpr int commandsPerRun = 300;

// Clocks at start: noon, and moments around midnight.
constexpr std::array<std::int64_t, 4> clocks{platform::noonHundredths,
                                             platform::hundredthsPerDay - 30 * 100,
                                             platform::hundredthsPerDay - 1, 0};

// Writes a failing run's replay where the test's message says.
std::string keepReplay(const host::headless::Script& replay, std::uint32_t seed) {
  const std::string path = ::testing::TempDir() + "soak-" + std::to_string(seed) + ".txt";
  std::ofstream(path) << host::headless::formatScript(replay);
  return path;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomPlayKeepsEveryInvariant) {
  std::uint64_t ticks = 0;
  std::uint64_t games = 0;
  Reached reached;
  int runs = 0;
  for (; ticks < ticksPerShard; ++runs) {
    // A player that hardly plays would never get there.
    ASSERT_LT(runs, 100) << "only " << ticks << " ticks in " << runs << " runs";
    const auto seed = static_cast<std::uint32_t>(GetParam() * 10'000 + runs);
    RandomCommands commands(seed, commandsPerRun);
    PlayStart start;
    start.seed = seed;
    start.clock = clocks[seed % clocks.size()];
    start.stop = 15 * minute;
    const PlayReport report = play(commands, start);
    ASSERT_FALSE(report.violation)
        << *report.violation << "\nthe run again: kiemura-sim " << keepReplay(report.replay, seed);
    ticks += report.ticks;
    games += report.games;
    reached.delayZero |= report.reached.delayZero;
    reached.sharpestTurn |= report.reached.sharpestTurn;
    reached.largestGrowth |= report.reached.largestGrowth;
    reached.fineSystem |= report.reached.fineSystem;
    reached.twoPlayers |= report.reached.twoPlayers;
    reached.longest = std::max(reached.longest, report.reached.longest);
  }
  std::cout << "soak shard " << GetParam() << ": " << ticks << " ticks, " << games << " games in "
            << runs << " runs, the longest worm " << reached.longest << '\n';
  // The soak went where it is meant to go.
  EXPECT_TRUE(reached.delayZero);
  EXPECT_TRUE(reached.sharpestTurn);
  EXPECT_TRUE(reached.largestGrowth);
  EXPECT_TRUE(reached.fineSystem);
  EXPECT_TRUE(reached.twoPlayers);
  EXPECT_GE(reached.longest, 500);
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, shards));

}  // namespace
}  // namespace robustness
