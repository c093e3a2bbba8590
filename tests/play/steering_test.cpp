// Steering and movement: turns, the heading wrap, head steps and the boost.

#include "play/steering.h"

#include <gtest/gtest.h>

#include <cmath>

#include "play/play_fixture.h"

namespace play::testing {
namespace {

// The same shortened value as PII_d in the default record; the exact comparisons below would fail
// with more digits.
constexpr double PII = 3.141592653589;

TEST(Steering, TurnsByTheRateOfTheSystem) {
  struct Case {
    float SYS, KOU, TU, N75, N77;
    double before, after;
  };
  // The turn is PII / KOU in the coarse system and half of that in the fine one, times TU. With
  // KOU 4 and TU 0.5 it is PII / 8. N75 adds it to the heading and N77 takes it away.
  const Case cases[] = {
      {0, 20, 1, 1, 0, 1.0, PII / 20 + 1.0},
      {0, 20, 1, 0, 1, 1.0, 1.0 - PII / 20},
      {1, 20, 1, 1, 0, 1.0, PII / 40 + 1.0},
      {1, 20, 1, 0, 1, 1.0, 1.0 - PII / 40},
      {0, 4, 0.5F, 1, 0, 1.0, PII / 4 * 0.5 + 1.0},
      {1, 100, 0.5F, 0, 1, 1.0, 1.0 - PII / 200 * 0.5},
      {0, 20, 1, 0, 0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    game::Record r = settingsDefaults();
    r.SYS = c.SYS;
    r.KOU = c.KOU;
    r.TU = c.TU;
    r.N75 = c.N75;
    r.N77 = c.N77;
    r.A_d = c.before;
    turn(r, worm1(r));
    EXPECT_EQ(r.A_d, c.after) << c.SYS << " " << c.KOU << " " << c.TU;
  }
}

TEST(Steering, HeadingWrapsToTheOtherBoundary) {
  struct Case {
    double before, after;
  };
  // The wrap is a jump and not a remainder: anything above 2 * PII becomes 0 and anything below 0
  // becomes 2 * PII, so -0.157 does not turn into 6.126. The two boundaries themselves stay as
  // they are.
  const Case cases[] = {
      {6.35, 0},
      {-0.157, 2 * PII},
      {0, 0},
      {2 * PII, 2 * PII},
      {std::nextafter(2 * PII, 7.0), 0},
      {-1e-300, 2 * PII},
      {3.0, 3.0},
  };
  for (const Case& c : cases) {
    game::Record r = settingsDefaults();
    r.A_d = c.before;
    wrapHeading(r, worm1(r));
    EXPECT_EQ(r.A_d, c.after) << c.before;
  }
}

TEST(Steering, HeadStepsInSixtyFourBitsStoredAsNearestFloat) {
  // The golden values are the 64-bit sums rounded once to 32 bits; adding
  // the step as a 32-bit float would give 0x1.e3fd24p+7 for the first y.
  struct Case {
    float SYS;
    double heading;
    float x, y;
  };
  // Heading 0 points down the screen and PII points up; a step is 2 pixels long in the coarse
  // system and 1 in the fine one.
  const Case cases[] = {
      {0, 0, 420, 242},
      {0, PII, 420, 238},
      {0, PII / 42, 0x1.a42644p+8F, 0x1.e3fd22p+7F},
      {1, PII / 84, 0x1.a40992p+8F, 0x1.e1ffa4p+7F},
      {1, 0, 420, 241},
      {0, 2 * PII, 420, 242},  // just short of a full turn: x stays 420
  };
  for (const Case& c : cases) {
    game::Record r = settingsDefaults();
    r.SYS = c.SYS;
    r.A_d = c.heading;
    stepHead(r, worm1(r));
    EXPECT_EQ(r.X[0], c.x) << c.SYS << " " << c.heading;
    EXPECT_EQ(r.Y[0], c.y) << c.SYS << " " << c.heading;
  }
}

TEST(Steering, WormTwoMovesOnlyWithTwoPlayers) {
  for (float players : {1.0F, 2.0F}) {
    game::Record r = settingsDefaults();
    r.PEL = players;
    r.N30 = 1;
    steerAndMove(r);
    const bool moves = players == 2;
    EXPECT_EQ(r.B_d, moves ? PII / 20 : 0.0) << players;
    // The turn comes before the step: from heading PII / 20 the head moves right as well as down,
    // while a step taken first, at heading 0, would leave X2 at 220.
    EXPECT_EQ(r.X2[0] > 220, moves);
    EXPECT_EQ(r.Y2[0] > 240, moves);
    EXPECT_EQ(r.Y[0], 242);
  }
}

struct BoostCase {
  float PEL, N72, SCR;
  bool boosts;
};

TEST(Steering, BoostNeedsUpAScoreAndOnePlayer) {
  // Any score above 0 is enough, so 0.001 still boosts and then drops below 0.
  const BoostCase cases[] = {
      {1, 1, 10, true},  {1, 1, 0, false},     {1, 0, 10, false},
      {2, 1, 10, false}, {1, 1, 0.001F, true}, {1, 1, -0.5F, false},
  };
  for (const BoostCase& c : cases) {
    game::Record r = settingsDefaults();
    r.PEL = c.PEL;
    r.N72 = c.N72;
    r.SCR = c.SCR;
    // An odd delay shows that the half is not rounded: SP becomes 10000.5 plus DEE, which is 20 *
    // PIT = 400 and is set even without a boost.
    r.ZZZ = 20001;
    r.SP = 0;
    applyBoost(r);
    EXPECT_EQ(r.DEE, 400);
    EXPECT_EQ(r.TU, c.boosts ? 0.5F : 1.0F) << c.PEL << " " << c.N72 << " " << c.SCR;
    EXPECT_EQ(r.SP, c.boosts ? 10000.5F + 400 : 0);
    EXPECT_EQ(r.SCR, c.boosts ? c.SCR - 0.01F : c.SCR);
  }
}

TEST(Steering, BoostFromTenLastsThousandTicks) {
  game::Record r = settingsDefaults();
  r.SCR = 10;
  r.N72 = 1;
  int boosted = 0;
  // The loop runs 100 ticks longer than the boost can last. After 999 steps of 0.01 the score is
  // still just above 0, so one more boost is given; that one takes it below 0, and TU goes back to
  // 1 for the rest.
  for (int tick = 0; tick < 1100; ++tick) {
    applyBoost(r);
    if (r.TU == 0.5F) ++boosted;
  }
  EXPECT_EQ(boosted, 1000);
  // About -0.000134, exactly as 32-bit steps of the 32-bit 0.01 leave it.
  EXPECT_EQ(r.SCR, -0x1.182p-13F);
}

}  // namespace
}  // namespace play::testing
