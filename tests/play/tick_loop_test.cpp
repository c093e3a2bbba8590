// The tick loop driven from game set-up: the wait, Esc, whole games.

#include <gtest/gtest.h>

#include <vector>

#include "platform/numbers.h"
#include "play/game_set_up.h"
#include "play/play_fixture.h"
#include "play/tick.h"

namespace play::testing {
namespace {

constexpr double PII = 3.141592653589;

class TickLoopTest : public PlayTest {
 protected:
  // Game set-up, with the food moved off worm 1's path.
  void startGame() {
    ALKU(r_, pc_);
    moveFood(150, 150);
  }

  // Busy-wait passes of the next tick.
  std::uint64_t passesOfTick() {
    const std::uint64_t before = pc_.busyWaitPasses();
    tick(r_, pc_);
    return pc_.busyWaitPasses() - before;
  }
};

TEST_F(TickLoopTest, WaitCountsWholePassesOfZpeedMinusSp) {
  struct Case {
    float ZPEED, SP;
    std::uint64_t passes;
  };
  const Case cases[] = {{2.5F, 0, 2}, {0.9F, 0, 0}, {1, 0, 1},     {0, 0, 0},
                        {-100, 0, 0}, {100, 1, 99}, {100, 150, 0}, {20000, 10400, 9600}};
  for (const Case& c : cases) {
    r_ = settingsDefaults();
    startGame();
    r_.ZPEED = c.ZPEED;
    r_.SP = c.SP;
    EXPECT_EQ(passesOfTick(), c.passes) << c.ZPEED << " - " << c.SP;
    EXPECT_EQ(r_.SP, 0);
  }
}

TEST_F(TickLoopTest, BoostShortensTheNextTickOnly) {
  // Up held through ticks 1 and 2, released in tick 3. Game set-up's SP = 1
  // takes one pass off tick 1; each boosted tick takes ZZZ / 2 + 20 * PIT
  // = 10400 off the tick after it.
  r_.SCR = 10;
  startGame();
  portFromTick(1, 72);
  portFromTick(3, 200);
  std::vector<std::uint64_t> passes(4);
  for (std::uint64_t& pass : passes) pass = passesOfTick();
  EXPECT_EQ(passes, (std::vector<std::uint64_t>{19999, 9600, 9600, 20000}));
  EXPECT_EQ(r_.SCR, 10 - 0.01F - 0.01F);
}

TEST_F(TickLoopTest, EscEndsTheTickBeforeAnythingMoves) {
  // Esc in the first tick: the record keeps what game set-up left, SP = 1
  // included, and the screen is untouched; only the wait has run.
  startGame();
  portFromTick(1, 1);
  game::Record before = r_;
  const auto screen = pc_.screen().pixels();
  EXPECT_EQ(passesOfTick(), 19999U);
  before.B = 1;
  before.T = 20000;
  EXPECT_EQ(r_, before);
  EXPECT_EQ(pc_.screen().pixels(), screen);
}

TEST_F(TickLoopTest, EscNotSampledIsNotSeen) {
  startGame();
  // Pressed and released within the first tick's wait.
  pc_.keyboard().press(platform::keys::esc, pc_.now() + 2'000'000);
  pc_.keyboard().release(platform::keys::esc, pc_.now() + 3'000'000);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(tick(r_, pc_), game::GameEnd::None);
  EXPECT_EQ(r_.B, 129);
}

TEST_F(TickLoopTest, StraightDownUntilTheWall) {
  struct Case {
    bool fine;
    int ticksInside;
    float crashY;
  };
  const Case cases[] = {{false, 70, 382}, {true, 140, 381}};
  for (const Case& c : cases) {
    r_ = settingsDefaults();
    if (c.fine) fineSystem();
    startGame();
    for (int n = 1; n <= c.ticksInside; ++n) ASSERT_EQ(tick(r_, pc_), game::GameEnd::None) << n;
    EXPECT_EQ(r_.X[0], 420);
    EXPECT_EQ(r_.Y[0], 380);
    EXPECT_EQ(tick(r_, pc_), game::GameEnd::Wall);
    EXPECT_EQ(r_.X[0], 420);
    EXPECT_EQ(r_.Y[0], c.crashY);
  }
}

TEST_F(TickLoopTest, RightHeldFromTheFirstTick) {
  startGame();
  portFromTick(1, 77);
  tick(r_, pc_);
  EXPECT_EQ(r_.A_d, 2 * PII);
  EXPECT_EQ(r_.X[0], 420);
  EXPECT_EQ(r_.Y[0], 242);
  tick(r_, pc_);
  EXPECT_EQ(r_.A_d, 2 * PII - PII / 20);
  EXPECT_LT(r_.X[1], 420);  // towards the left edge
}

TEST_F(TickLoopTest, LeftHeldAcrossAFullTurnLandsOnZero) {
  // Just short of a full turn, the next left turn would pass 2 * PII: the
  // heading becomes exactly 0 and the worm goes straight down in that tick.
  startGame();
  r_.A_d = 2 * PII - PII / 40;
  portFromTick(1, 75);
  tick(r_, pc_);
  EXPECT_EQ(r_.A_d, 0);
  EXPECT_EQ(r_.X[0], 420);
  EXPECT_EQ(r_.Y[0], 242);
  tick(r_, pc_);
  EXPECT_EQ(r_.A_d, PII / 20);
}

TEST_F(TickLoopTest, TrailIsDrawnTwoStepsBehindAndErasedAfterItsLength) {
  startGame();
  // Centres of the squares along x = 420: the head after tick n is at
  // y = 240 + 2n, and its square is drawn in tick n + 2 in GOL2 for odd n.
  auto centres = [&] {
    int count = 0;
    for (int y = 242; y <= 380; y += 2) count += pc_.screen().pixel(420, y) != 0 ? 1 : 0;
    return count;
  };
  for (int n = 1; n <= 40; ++n) {
    ASSERT_EQ(tick(r_, pc_), game::GameEnd::None);
    const int squares = n < 3 ? 0 : (n <= 20 ? n - 2 : 18);
    EXPECT_EQ(centres(), squares) << "tick " << n;
    if (n >= 3) {
      EXPECT_EQ(pc_.screen().pixel(420, 240 + 2 * (n - 2)), n % 2 == 1 ? 10 : 2) << n;
    }
  }
}

TEST_F(TickLoopTest, FirstSquareAndFirstErase) {
  // Entry 2 is not written in the first two ticks: the erase and then the
  // draw act on (0, 0), of which four pixels lie on the screen.
  startGame();
  const int corner[] = {10, 2, 0};
  for (int n = 0; n < 3; ++n) {
    if (n == 2) {
      EXPECT_EQ(wormPixels(), 0);
    }
    tick(r_, pc_);
    for (int y = 0; y <= 1; ++y) {
      for (int x = 0; x <= 1; ++x) EXPECT_EQ(pc_.screen().pixel(x, y), corner[n]) << n;
    }
  }
  for (int y = 241; y <= 243; ++y) {
    for (int x = 419; x <= 421; ++x) EXPECT_EQ(pc_.screen().pixel(x, y), 10);
  }
  EXPECT_EQ(wormPixels(), 9);
  for (int n = 4; n <= 20; ++n) tick(r_, pc_);
  EXPECT_EQ(pc_.screen().pixel(420, 242), 10);
  tick(r_, pc_);
  EXPECT_EQ(pc_.screen().pixel(420, 242), 0);
}

TEST_F(TickLoopTest, TrailCrashEndsBeforeFoodAndStatus) {
  startGame();
  tick(r_, pc_);
  const float time = r_.TIM;
  // A trail pixel where the head lands next, food beside it.
  pc_.drawFilledBox(420, 244, 420, 244, 2);
  moveFood(422, 244);
  pc_.clock().charge(5'000'000'000);
  EXPECT_EQ(tick(r_, pc_), game::GameEnd::Trail);
  EXPECT_EQ(r_.PIT, 20);
  EXPECT_EQ(r_.TIM, time);
}

TEST_F(TickLoopTest, WallCrashTickHasEatenAndUpdatedTheStatus) {
  startGame();
  for (int n = 1; n <= 70; ++n) ASSERT_EQ(tick(r_, pc_), game::GameEnd::None);
  moveFood(422, 382);  // touches the head's next place, (420, 382)
  pc_.clock().charge(5'000'000'000);
  EXPECT_EQ(tick(r_, pc_), game::GameEnd::Wall);
  EXPECT_EQ(r_.PIT, 50);
  EXPECT_EQ(r_.SCR, 10);
  EXPECT_GE(r_.TIM, 6);
}

TEST_F(TickLoopTest, TwoPlayerGameMovesDrawsAndTestsWormTwo) {
  twoPlayers();
  r_.Y2[0] = 300;
  startGame();
  for (int n = 1; n <= 3; ++n) tick(r_, pc_);
  EXPECT_EQ(pc_.screen().pixel(220, 302), 10);  // worm 2's first square
  EXPECT_EQ(pc_.screen().pixel(420, 242), 10);
  game::GameEnd end = game::GameEnd::None;
  EXPECT_EQ(runUntilEnd(100, &end), 38);  // worm 2 passes y 380 in tick 41
  EXPECT_EQ(end, game::GameEnd::Wall);
  EXPECT_EQ(r_.Y2[0], 382);
  EXPECT_EQ(r_.Y[0], 322);
}

TEST_F(TickLoopTest, WholeGameSteeringIntoItsOwnTrail) {
  // Left held at KOU 4: an eighth of a turn a tick, so the head is back at
  // its start after tick 8, on the square of its place after tick 1.
  r_.KOU = 4;
  startGame();
  portFromTick(1, 75);
  game::GameEnd end = game::GameEnd::None;
  EXPECT_EQ(runUntilEnd(100, &end), 8);
  EXPECT_EQ(end, game::GameEnd::Trail);
  EXPECT_EQ(platform::roundToInteger(r_.X[0]), 420);
  EXPECT_EQ(platform::roundToInteger(r_.Y[0]), 240);
  EXPECT_EQ(pc_.screen().pixel(420, 240), 10);
}

}  // namespace
}  // namespace play::testing
