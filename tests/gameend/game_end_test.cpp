// Game end: the five results stored, and the wipe's sweeps, pauses and
// discarded keys.

#include "gameend/game_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/record.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace gameend_test {
namespace {

// The first row of numbers goes into the record before the game end, the second is expected after
// it: scores go to PART and PART2, lengths to PARP and PARP2, the time to PARA.
struct ResultCase {
  std::string name;
  float SCR, PIT, TIM, SCR2, PIT2;
  float PART, PARP, PARA, PART2, PARP2;
};

class ResultsTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultsTest, StoresTheFiveResults) {
  const ResultCase& c = GetParam();
  game::Record r;
  r.SCR = c.SCR;
  r.PIT = c.PIT;
  r.TIM = c.TIM;
  r.SCR2 = c.SCR2;
  r.PIT2 = c.PIT2;
  platform::Machine pc;
  EXPECT_EQ(gameend::HELL(r, pc), game::Routine::WipeStep);
  EXPECT_EQ(r.PART, c.PART);
  EXPECT_EQ(r.PARP, c.PARP);
  EXPECT_EQ(r.PARA, c.PARA);
  EXPECT_EQ(r.PART2, c.PART2);
  EXPECT_EQ(r.PARP2, c.PARP2);
  // The wipe counts on from E, so it must start at 0 whatever ran before.
  EXPECT_EQ(r.E, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ResultsTest,
    ::testing::Values(
        ResultCase{"OnePlayer", 30, 110, 12, 0, 0, 30, 110, 12, 0, 0},
        ResultCase{"TwoPlayers", 20, 80, 7, 10, 50, 20, 80, 7, 10, 50},
        ResultCase{"ScoreLeftByBoostingIsZero", -0.000134F, 50, 3, 0, 0, 0, 50, 3, 0, 0},
        ResultCase{"ScoresRoundHalvesToEven", 9.5F, 20, 1, 10.5F, 20, 10, 20, 1, 10, 20},
        ResultCase{"ScoreJustBelowAHalf", 9.49F, 20, 1, 0, 0, 9, 20, 1, 0, 0}),
    [](const auto& info) { return info.param.name; });

// A game screen of colour 5 about to be wiped.
class WipeTest : public ::testing::Test {
 protected:
  // HELL comes last because it readies the record for the first wipe step; the colour 5 drawn
  // before it lets the tests tell wiped columns from untouched ones.
  WipeTest() {
    pc_.setGraphicsMode();
    pc_.drawFilledBox(0, 0, 639, 479, 5);
    r_.ZP = 20000;
    gameend::HELL(r_, pc_);
  }

  // Runs wipe steps; returns how many ran before the settings screen came.
  int wipe(int steps) {
    for (int k = 0; k < steps; ++k) {
      // The step that hands over to the settings screen has run too, hence k + 1.
      if (gameend::wipeStep(r_, pc_) == game::Routine::MENJU) return k + 1;
    }
    return steps;
  }

  // Whether the whole column is black / untouched.
  bool columnIs(int x, int colour) const {
    for (int y = 0; y < platform::Screen::height; ++y) {
      if (pc_.screen().pixel(x, y) != colour) return false;
    }
    return true;
  }

  game::Record r_;
  platform::Machine pc_;
};

TEST_F(WipeTest, TwoInterleavedSweepsCrossInTheMiddle) {
  struct Stage {
    int steps;        // wipe steps run so far
    int evenReached;  // even columns 0 .. evenReached are black
    int oddReached;   // odd columns oddReached .. 639 are black
  };
  // After n steps the even sweep has reached column 2n - 2 and the odd one, coming from the right,
  // column 643 - 2n: for n = 160 that is 318 and 323. Column 641 in the first step and 640 in the
  // last lie off the screen, so each sweep has one step without a visible column.
  constexpr Stage stages[] = {{1, 0, 641},     {2, 2, 639},   {160, 318, 323},
                              {161, 320, 321}, {320, 638, 3}, {321, 638, 1}};
  int done = 0;
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.steps);
    // Steps add up on the same screen, so just the difference to the previous stage is run.
    ASSERT_EQ(wipe(stage.steps - done), stage.steps - done);
    done = stage.steps;
    for (int x = 0; x < platform::Screen::width; ++x) {
      const bool black = x % 2 == 0 ? x <= stage.evenReached : x >= stage.oddReached;
      ASSERT_TRUE(columnIs(x, black ? 0 : 5)) << "column " << x;
    }
  }
}

TEST_F(WipeTest, RunsThreeHundredTwentyOneStepsThenTheSettingsScreen) {
  EXPECT_EQ(wipe(1000), 321);
  // E grows by 2 a step: 321 steps make 642.
  EXPECT_EQ(r_.E, 642);
  // The graphics screen stays until the settings screen switches mode.
  EXPECT_EQ(pc_.screen().mode(), platform::ScreenMode::Graphics);
}

TEST_F(WipeTest, NeverReadsTheKeyboardPortAndDiscardsOneKeyPerStep) {
  for (const platform::Key key : {platform::keys::a, platform::keys::d, platform::keys::space}) {
    pc_.keyboard().press(key, pc_.now());
    pc_.keyboard().release(key, pc_.now());
  }
  pc_.keyboard().advanceTo(pc_.now());
  ASSERT_EQ(pc_.keyboard().bufferedKeys(), 3);
  wipe(1);
  EXPECT_EQ(pc_.keyboard().bufferedKeys(), 2);
  wipe(2);
  EXPECT_EQ(pc_.keyboard().bufferedKeys(), 0);
  // A step that finds the buffer empty must go on without waiting for a key.
  wipe(1);
  EXPECT_EQ(pc_.keyboard().bufferedKeys(), 0);
  EXPECT_EQ(pc_.keyboard().portReads(), 0u);
}

struct PauseCase {
  float ZP;
  std::uint64_t passes;  // busy-wait passes of one wipe step
};

class PauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, PausesAQuarterOfTheChosenDelay) {
  game::Record r;
  platform::Machine pc;
  r.ZP = GetParam().ZP;
  r.ZPEED = 5;  // the game's own delay plays no part
  gameend::HELL(r, pc);
  gameend::wipeStep(r, pc);
  EXPECT_EQ(pc.busyWaitPasses(), GetParam().passes);
  // U is the pause's loop counter and ends one past the last pass: 5001 after 5000 passes, 1 when
  // there were none.
  EXPECT_EQ(r.U, static_cast<float>(GetParam().passes + 1));
  gameend::wipeStep(r, pc);
  EXPECT_EQ(pc.busyWaitPasses(), 2 * GetParam().passes);
}

// The passes are the whole part of ZP / 4: 20010 gives 5002.5 and so 5002, 6 gives 1, and 3 gives
// no pass at all.
INSTANTIATE_TEST_SUITE_P(Delays, PauseTest,
                         ::testing::Values(PauseCase{20000, 5000}, PauseCase{32000, 8000},
                                           PauseCase{20010, 5002}, PauseCase{6, 1}, PauseCase{4, 1},
                                           PauseCase{3, 0}, PauseCase{0, 0}));

}  // namespace
}  // namespace gameend_test
