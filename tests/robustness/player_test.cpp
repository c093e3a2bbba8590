// The automatic player: it plays real games, and what it played replays the
// same from its script.

#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace robustness {
namespace {

constexpr platform::Nanoseconds minute = 60'000 * platform::nanosecondsPerMillisecond;

PlayReport playGames(int games, std::uint32_t seed) {
  GamesPlan plan(games, 3000);
  PlayStart start;
  start.seed = seed;
  start.stop = 30 * minute;
  return play(plan, start);
}

TEST(Player, StartsGamesAndSteersClearOfWallsAndTrails) {
  const PlayReport report = playGames(3, 99);
  EXPECT_FALSE(report.violation) << *report.violation;
  EXPECT_EQ(report.games, 3u);
  // Straight down, a worm meets the wall in 71 ticks; steering by sight it
  // goes on far longer and eats.
  EXPECT_GT(report.ticks, 3u * 300);
  EXPECT_GT(report.reached.longest, 20);
  // Esc held at the end ends the program.
  EXPECT_EQ(report.result.outcome, run::Outcome::ProgramEnded);
}

TEST(Player, WhatItPlayedReplaysTheSameFromItsScript) {
  const std::vector<std::uint8_t> settingsAndGames{
      1,  2,  3,   0,           // seed, noon
      20, 5,  1,   20, 7, 1,    // the fine system, two players
      20, 2,  255, 16, 0, 100,  // growth 200, a game steered by sight
      30, 16, 0,   50,          // the settings screen again, another game
  };
  const struct {
    const char* name;
    PlayReport report;
  } cases[] = {
      {"whole games", playGames(2, 7)},
      {"settings and games from bytes", playBytes(settingsAndGames, 30 * minute)},
      // Cut short in a game: the replay stops where the run did.
      {"bounded by its ticks", playBytes(settingsAndGames, 30 * minute, 250)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.report.violation) << *c.report.violation;
    ASSERT_GT(c.report.ticks, 0u);
    // The replay as a user has it: the script's text.
    const std::string text = run::formatScript(c.report.replay);
    run::ScriptRun again(run::parseScript(text, "replay"));
    InvariantCheck check;
    again.addObserver(check);
    const run::RunResult result = again.run();
    EXPECT_EQ(result.virtualTime, c.report.result.virtualTime);
    EXPECT_EQ(result.keyboardReads, c.report.result.keyboardReads);
    EXPECT_EQ(check.ticks(), c.report.ticks);
    EXPECT_TRUE(again.record() == c.report.record);
    EXPECT_TRUE(again.machine().screen().pixels() == c.report.screen.pixels());
  }
}

TEST(Player, ARunBoundedByItsTicksStopsAtTheBound) {
  const std::vector<std::uint8_t> longGame{1, 2, 3, 0, 16, 0, 255};  // a game, 2,048 ticks steered
  const PlayReport report = playBytes(longGame, 30 * minute, 250);
  ASSERT_FALSE(report.violation) << *report.violation;
  EXPECT_EQ(report.ticks, 250u);
  EXPECT_EQ(report.result.outcome, run::Outcome::StopReached);
  EXPECT_EQ(report.replay.stop, report.result.virtualTime);
}

}  // namespace
}  // namespace robustness
