// Random play over many games and every kind of settings, with every
// invariant checked at every step. The soak plays KIEMURA_SOAK_TICKS ticks in
// all (a million unless set) in KIEMURA_SOAK_SHARDS shards side by side (8
// unless set); what it must reach is checked over all the shards together,
// so that any length and any number of shards judge the same soak.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/run.h"

namespace robustness {
namespace {

constexpr platform::Nanoseconds minute = 60'000 * platform::nanosecondsPerMillisecond;
constexpr std::uint64_t defaultTicks = 1'000'000;
constexpr std::uint64_t defaultShards = 8;
// Commands per run: about ten minutes of play and settings edits.
constexpr int commandsPerRun = 300;
// A run plays far more ticks than this; a player that hardly plays would
// take more runs than the soak allows and never get anywhere.
constexpr std::uint64_t fewestTicksPerRun = 1'000;

// Clocks at start: noon, and moments around midnight.
constexpr std::array<std::int64_t, 4> clocks{platform::noonHundredths,
                                             platform::hundredthsPerDay - 30 * 100,
                                             platform::hundredthsPerDay - 1, 0};

// A positive whole number from the environment variable `name`; `fallback`
// when it is not set, nothing when it is set to anything else.
std::optional<std::uint64_t> setting(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  const std::string_view digits(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0) {
    return std::nullopt;
  }
  return value;
}

// Writes a failing run's replay where the test's message says.
std::string keepReplay(const run::Script& replay, std::uint32_t seed) {
  std::string path = ::testing::TempDir() + "soak-" + std::to_string(seed) + ".txt";
  std::ofstream(path) << run::formatScript(replay);
  return path;
}

struct ShardReport {
  std::uint64_t ticks = 0;
  std::uint64_t games = 0;
  std::uint64_t runs = 0;
  Reached reached;
  std::optional<std::string> failure;  // the first fault, with how to play it again
};

// Runs of random commands, each from its own seed, until the shard has
// played `ticks` ticks or found a fault.
ShardReport playShard(std::uint64_t shard, std::uint64_t ticks) {
  ShardReport shardReport;
  const std::uint64_t mostRuns = 100 + ticks / fewestTicksPerRun;
  while (shardReport.ticks < ticks) {
    if (shardReport.runs == mostRuns) {
      shardReport.failure = "only " + std::to_string(shardReport.ticks) + " ticks in " +
                            std::to_string(shardReport.runs) + " runs";
      break;
    }
    const auto seed = static_cast<std::uint32_t>(shard * 10'000 + shardReport.runs);
    RandomCommands commands(seed, commandsPerRun);
    PlayStart start;
    start.seed = seed;
    start.clock = clocks[seed % clocks.size()];
    start.stop = 15 * minute;
    const PlayReport report = play(commands, start);
    ++shardReport.runs;
    if (report.violation) {
      shardReport.failure =
          *report.violation + "\nthe run again: kiemura-sim " + keepReplay(report.replay, seed);
      break;
    }
    shardReport.ticks += report.ticks;
    shardReport.games += report.games;
    shardReport.reached |= report.reached;
  }
  return shardReport;
}

TEST(Soak, RandomPlayKeepsEveryInvariant) {
  const auto ticks = setting("KIEMURA_SOAK_TICKS", defaultTicks);
  const auto shards = setting("KIEMURA_SOAK_SHARDS", defaultShards);
  ASSERT_TRUE(ticks) << "KIEMURA_SOAK_TICKS must be a whole number of ticks above 0";
  ASSERT_TRUE(shards) << "KIEMURA_SOAK_SHARDS must be a whole number of shards above 0";
  ASSERT_LE(*shards, *ticks) << "more shards than ticks";

  std::vector<ShardReport> reports(*shards);
  std::vector<std::thread> threads;
  for (std::uint64_t shard = 0; shard < *shards; ++shard) {
    // The ticks split evenly, the first shards taking what is left over.
    const std::uint64_t share = *ticks / *shards + (shard < *ticks % *shards ? 1 : 0);
    threads.emplace_back([&reports, shard, share] { reports[shard] = playShard(shard, share); });
  }
  for (std::thread& thread : threads) thread.join();

  ShardReport soak;
  for (std::uint64_t shard = 0; shard < *shards; ++shard) {
    const ShardReport& report = reports[shard];
    EXPECT_FALSE(report.failure) << "shard " << shard << ": " << *report.failure;
    soak.ticks += report.ticks;
    soak.games += report.games;
    soak.runs += report.runs;
    soak.reached |= report.reached;
  }
  std::cout << "soak: " << soak.ticks << " ticks, " << soak.games << " games in " << soak.runs
            << " runs of " << *shards << " shards, the longest worm " << soak.reached.longest
            << '\n';
  // The soak went where it is meant to go.
  EXPECT_TRUE(soak.reached.delayZero);
  EXPECT_TRUE(soak.reached.sharpestTurn);
  EXPECT_TRUE(soak.reached.largestGrowth);
  EXPECT_TRUE(soak.reached.fineSystem);
  EXPECT_TRUE(soak.reached.twoPlayers);
  EXPECT_GE(soak.reached.longest, 500);
}

}  // namespace
}  // namespace robustness
