// What a game leaves for the settings screen, depending on how its last tick
// ended it: a wall crash after the tick's food checks and status update, Esc
// and a trail before them.

#include <gtest/gtest.h>

#include <string>

#include "program.h"

namespace cycle_test {
namespace {

using game::GameEnd;
using game::Routine;

TEST(GameResults, WallCrashKeepsTheFoodEatenInItsLastTick) {
  Program p;
  game::Record& r = p.record;
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  r.AR[7] = 2;  // two players
  ASSERT_TRUE(p.startGame());
  // Worm 2 starts 40 pixels higher, and the food waits where its head first
  // touches it in tick 71, the tick in which worm 1 runs into the bottom wall.
  platform::Screen& screen = p.pc.screen();
  screen.drawFilledBox(r.HX - 1, r.HY - 1, r.HX + 2, r.HY + 2, 0);
  r.Y2[0] = 200;
  r.HX = 220;
  r.HY = 344;
  screen.drawFilledBox(r.HX - 1, r.HY - 1, r.HX + 2, r.HY + 2, 14);

  const Program::GameOver over = p.playUntilOver();
  EXPECT_EQ(over.ticks, 71);
  EXPECT_EQ(over.last.end, GameEnd::Wall);
  const float lastTime = r.TIM;
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  EXPECT_EQ(r.PARP, 20);
  EXPECT_EQ(r.PART, 0);
  EXPECT_EQ(r.PARP2, 50);
  EXPECT_EQ(r.PART2, 10);
  EXPECT_EQ(r.PARA, lastTime);
}

// The tick of a default game in which the shown time first becomes 1.
int firstTickShowingOneSecond() {
  Program p;
  if (!p.startGame()) return 0;
  int tick = 0;
  while (p.record.TIM == 0 && p.cycle.next() == Routine::Tick) {
    p.step();
    ++tick;
  }
  return tick;
}

struct EarlyEndCase {
  std::string name;
  GameEnd end;
};

class EarlyEndTest : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEndTest, KeepsThePreviousTicksTime) {
  const int tick = firstTickShowingOneSecond();
  ASSERT_GT(tick, 1);
  // The same game again, ended in that tick before its status update.
  Program p;
  game::Record& r = p.record;
  ASSERT_TRUE(p.startGame());
  for (int k = 1; k < tick; ++k) p.step();
  ASSERT_EQ(r.TIM, 0);
  if (GetParam().end == GameEnd::Esc) {
    p.portFromNextRead(escByte);
  } else {
    // A trail pixel where worm 1's head lands next.
    p.pc.screen().drawLine(r.X[0], r.Y[0] + 2, r.X[0], r.Y[0] + 2, static_cast<int>(r.GOL1));
  }
  const Program::GameOver over = p.playUntilOver();
  EXPECT_EQ(over.ticks, 1);
  EXPECT_EQ(over.last.end, GetParam().end);
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  EXPECT_EQ(r.PARA, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, EarlyEndTest,
                         ::testing::Values(EarlyEndCase{"Esc", GameEnd::Esc},
                                           EarlyEndCase{"Trail", GameEnd::Trail}),
                         [](const auto& info) { return info.param.name; });

TEST(GameResults, EscInTheFirstTickKeepsThePreviousGamesTime) {
  Program p;
  game::Record& r = p.record;
  ASSERT_TRUE(p.startGame());
  const Program::GameOver first = p.playUntilOver();
  ASSERT_EQ(first.last.end, GameEnd::Wall);
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  const float firstTime = r.PARA;
  ASSERT_GT(firstTime, 0);

  // Enter is still the port's byte: the first pass starts the next game, and
  // its first tick reads Esc.
  ASSERT_TRUE(p.runUntilNext(Routine::JEE));
  p.portFromNextRead(escByte);
  ASSERT_TRUE(p.runUntilNext(Routine::Tick));
  const Program::GameOver second = p.playUntilOver();
  EXPECT_EQ(second.ticks, 1);
  EXPECT_EQ(second.last.end, GameEnd::Esc);
  ASSERT_TRUE(p.runUntilNext(Routine::WipeStep));
  EXPECT_EQ(r.PARA, firstTime);
  EXPECT_EQ(r.PARP, 20);
  EXPECT_EQ(r.PART, 0);
}

TEST(GameResults, EveryGameStartsFromClearedHistoriesAndZeroScores) {
  Program p;
  game::Record& r = p.record;
  p.portFromNextRead(enterByte);  // it stays: every visit starts a game at once
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(p.runUntilNext(Routine::ALKU));
    for (int k = 1; k < game::historySize; ++k) {
      ASSERT_EQ(r.X[k], 0);
      ASSERT_EQ(r.Y[k], 0);
      ASSERT_EQ(r.X2[k], 0);
      ASSERT_EQ(r.Y2[k], 0);
    }
    EXPECT_EQ(r.X[0], 420);
    EXPECT_EQ(r.Y[0], 240);
    EXPECT_EQ(r.X2[0], 220);
    EXPECT_EQ(r.SCR, 0);
    EXPECT_EQ(r.SCR2, 0);
    EXPECT_EQ(r.PIT2, 0);
    EXPECT_EQ(r.GOL, r.GOL1);
    ASSERT_TRUE(p.runUntilNext(Routine::HELL));
    r.SCR = 25;  // as if the worm had eaten
    ASSERT_TRUE(p.runUntilNext(Routine::MENJU));
  }
}

}  // namespace
}  // namespace cycle_test
