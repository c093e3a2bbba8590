// A whole game through the program cycle: start-up, the settings screen,
// Enter, then play until the wall.

#include <gtest/gtest.h>

#include "cycle/cycle.h"
#include "platform/machine.h"

namespace play::testing {
namespace {

TEST(WholeGame, DefaultGameRunsStraightIntoTheBottomWall) {
  game::Record r;
  platform::Machine pc;
  cycle::Cycle cycle;
  pc.keyboard().press(platform::keys::enter, 50'000'000);
  pc.keyboard().release(platform::keys::enter, 100'000'000);
  int guard = 0;
  while (cycle.next() != game::Routine::Tick && ++guard < 100'000) cycle.step(r, pc);
  ASSERT_EQ(cycle.next(), game::Routine::Tick);
  EXPECT_EQ(r.SP, 1);
  EXPECT_EQ(r.GOL, r.GOL1);
  const platform::Nanoseconds start = pc.now();

  int ticks = 0;
  cycle::Step step;
  do {
    step = cycle.step(r, pc);
    ++ticks;
  } while (step.end == game::GameEnd::None && ticks < 1000);
  EXPECT_EQ(step.end, game::GameEnd::Wall);
  EXPECT_EQ(ticks, 71);
  EXPECT_EQ(cycle.next(), game::Routine::HELL);
  EXPECT_EQ(r.X[0], 420);
  EXPECT_EQ(r.Y[0], 382);
  // About 20 ms a tick at the default delay: 71 ticks make about 1.5 s.
  const double seconds = static_cast<double>(pc.now() - start) / 1e9;
  EXPECT_NEAR(r.TIM, seconds, 0.51);
  EXPECT_EQ(r.PIT2, 0);
  EXPECT_EQ(r.SCR2, 0);
}

}  // namespace
}  // namespace play::testing
