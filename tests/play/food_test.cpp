// Food: the probes around the head, eating, the respawn on free ground.

#include "play/food.h"

#include <gtest/gtest.h>

#include <cmath>

#include "play/play_fixture.h"
#include "play/tick.h"

namespace play::testing {
namespace {

// Puts the shared play state on a graphics screen with a black field, because food is found and
// placed by reading pixel colours.
class FoodTest : public PlayTest {
 protected:
  void SetUp() override {
    // Runs first so that the steps below act on the state the base fixture has prepared.
    PlayTest::SetUp();
    pc_.setGraphicsMode();
    pc_.drawFilledBox(98, 98, 542, 382, 0);
  }

  // The place the next respawn tries first.
  void nextCandidate(float& hx, float& hy) {
    // Drawing from a copy predicts the position without advancing the real generator. The order
    // matters: x takes the first draw and y the second, giving 105 to 534 and 105 to 374.
    platform::Random copy = pc_.randomGenerator();
    hx = std::floor(copy.next() * 430.0F) + 105;
    hy = std::floor(copy.next() * 270.0F) + 105;
  }
};

TEST_F(FoodTest, ProbesTheEightNeighboursOfTheFloatingPointHead) {
  struct Case {
    const char* name;
    float x, y;  // head
    int fx, fy;  // the one food-coloured pixel
    bool eats;
  };
  // The head's position is stepped by 1 as a float and rounded afterwards. At x = 300.5 the probes
  // go to 301.5 and 299.5, which round to 302 and 300, so columns 301 and 299 are missed. The
  // pixel under the head is not probed.
  const Case cases[] = {
      {"right", 300, 200, 301, 200, true},
      {"left", 300, 200, 299, 200, true},
      {"below", 300, 200, 300, 201, true},
      {"above", 300, 200, 300, 199, true},
      {"diagonal below right", 300, 200, 301, 201, true},
      {"diagonal above left", 300, 200, 299, 199, true},
      {"diagonal above right", 300, 200, 301, 199, true},
      {"diagonal below left", 300, 200, 299, 201, true},
      {"under the head", 300, 200, 300, 200, false},
      {"two away", 300, 200, 302, 200, false},
      {"x 300.5: x + 1 reads column 302", 300.5F, 200, 302, 200, true},
      {"x 300.5: column 301 is not read", 300.5F, 200, 301, 200, false},
      {"x 300.5: x - 1 reads the head's column", 300.5F, 200, 300, 200, true},
      {"x 300.5: column 299 is not read", 300.5F, 200, 299, 200, false},
  };
  for (const Case& c : cases) {
    // Removes the pixel of the previous case, which could otherwise be touched by this one.
    pc_.drawFilledBox(98, 98, 542, 382, 0);
    pc_.drawFilledBox(static_cast<float>(c.fx), static_cast<float>(c.fy), static_cast<float>(c.fx),
                      static_cast<float>(c.fy), foodColour);
    r_.X[0] = c.x;
    r_.Y[0] = c.y;
    EXPECT_EQ(touchesFood(pc_, worm1(r_)), c.eats) << c.name;
  }
}

TEST_F(FoodTest, EatingGrowsScoresSpeedsUpAndMovesTheSquare) {
  // The square reaches from 1 before its position to 2 after it, so it covers x 301 to 304 and y
  // 199 to 202. A head at 300, 200 touches it through x + 1.
  moveFood(302, 200);
  r_.X[0] = 300;
  r_.Y[0] = 200;
  float hx = 0;
  float hy = 0;
  // Must come before JOO, which uses up the draws when it places the new square.
  nextCandidate(hx, hy);
  JOO(r_, pc_);
  // Growth of 30 takes the length from 20 to 50, and the delay drops by 150 from 20000.
  EXPECT_EQ(r_.PIT, 50);
  EXPECT_EQ(r_.SCR, 10);
  EXPECT_EQ(r_.ZPEED, 19850);
  EXPECT_EQ(r_.HX, hx);
  EXPECT_EQ(r_.HY, hy);
  for (int y = 199; y <= 202; ++y) {
    for (int x = 301; x <= 304; ++x) EXPECT_EQ(pc_.screen().pixel(x, y), 0) << x << ", " << y;
  }
  for (int y = -1; y <= 2; ++y) {
    for (int x = -1; x <= 2; ++x) {
      EXPECT_EQ(pc_.readPixel(hx + x, hy + y), foodColour) << x << ", " << y;
    }
  }
  // Nothing touched: nothing changes.
  const game::Record before = r_;
  r_.X[0] = 200;
  JOO(r_, pc_);
  // Undoes the test's own change to the head, so that the comparison covers whatever JOO may have
  // altered.
  r_.X[0] = before.X[0];
  EXPECT_EQ(r_, before);
}

TEST_F(FoodTest, FreeGroundTestCoversTheThreeByThreeBlock) {
  struct Case {
    int dx, dy, colour;
    bool rejected;
  };
  // Colours 2 and 10 block a place when found within one pixel of it; 8 and 11 do not. The outer
  // column and row at +2 belong to the square but are not tested.
  const Case cases[] = {
      {0, 0, 2, true},   {0, 1, 10, true},  {0, -1, 2, true},  {1, 0, 2, true},   {-1, 0, 2, true},
      {1, 1, 10, true},  {-1, -1, 2, true}, {1, -1, 2, true},  {-1, 1, 10, true}, {2, 0, 2, false},
      {0, 2, 10, false}, {2, 2, 2, false},  {-2, 0, 2, false}, {0, 0, 8, false},  {0, 0, 11, false},
  };
  for (const Case& c : cases) {
    pc_.drawFilledBox(98, 98, 542, 382, 0);
    float hx = 0;
    float hy = 0;
    // Predicted first, so that the blocking pixel can be planted relative to the place about to be
    // tried.
    nextCandidate(hx, hy);
    const float px = hx + static_cast<float>(c.dx);
    const float py = hy + static_cast<float>(c.dy);
    pc_.drawFilledBox(px, py, px, py, c.colour);
    respawnFood(r_, pc_, worm1(r_));
    // A refused place means new draws, so the food ends up somewhere other than the predicted
    // candidate.
    const bool moved = r_.HX != hx || r_.HY != hy;
    EXPECT_EQ(moved, c.rejected) << c.dx << ", " << c.dy << " colour " << c.colour;
    // A worm pixel in the untested column or row is painted over as food.
    if (!c.rejected && c.dx >= 0 && c.dy >= 0) {
      EXPECT_EQ(pc_.readPixel(px, py), foodColour);
    }
  }
}

TEST_F(FoodTest, LengthHoldsAtTheLongestTheHistoriesTake) {
  // Defaults: length 20, growth 30, delay 20000. The 116th food would make
  // 3500; the 134th takes the delay below 0.
  struct Expect {
    // Total eaten since the start of the test, not per row: the loop below carries its count from
    // one row to the next.
    int foods;
    float PIT, ZPEED, SCR;
  };
  // 20 + 115 * 30 = 3470; one more would make 3500, so the length is held at 3499 and stays there.
  // Score and delay are not held: 20000 - 134 * 150 = -100.
  const Expect expected[] = {{115, 3470, 2750, 1150},
                             {116, 3499, 2600, 1160},
                             {133, 3499, 50, 1330},
                             {134, 3499, -100, 1340}};
  moveFood(200, 200);
  int foods = 0;
  for (const Expect& e : expected) {
    while (foods < e.foods) {
      r_.X[0] = r_.HX - 2;  // x + 1 touches the square's left column
      r_.Y[0] = r_.HY;
      JOO(r_, pc_);
      ++foods;
    }
    EXPECT_EQ(r_.PIT, e.PIT) << e.foods;
    EXPECT_EQ(r_.ZPEED, e.ZPEED) << e.foods;
    EXPECT_EQ(r_.SCR, e.SCR) << e.foods;
  }
}

TEST_F(FoodTest, BothWormsOnTheSquareInOneTick) {
  // Worm 1 eats first; the new square lies elsewhere, so worm 2 does not.
  twoPlayers();
  r_.ZZZ = r_.ZPEED;
  r_.X[0] = 300;
  r_.Y[0] = 198;
  r_.X2[0] = 304;
  r_.Y2[0] = 198;
  moveFood(302, 202);  // x 301..304, y 201..204; the heads step to y 200
  float hx = 0;
  float hy = 0;
  nextCandidate(hx, hy);
  // Guards the setup: a new square landing beside worm 2 would let it eat as well and make the
  // checks below meaningless.
  ASSERT_GT(std::abs(hx - 304), 4);
  EXPECT_EQ(tick(r_, pc_), game::GameEnd::None);
  EXPECT_EQ(r_.PIT, 50);
  EXPECT_EQ(r_.PIT2, 20);
  EXPECT_EQ(r_.SCR, 10);
  EXPECT_EQ(r_.SCR2, 0);
  // One meal, one reduction: the delay is shared by both worms, and the second meal further down
  // brings it to 19700.
  EXPECT_EQ(r_.ZPEED, 19850);
  // Worm 2 alone on the new square eats in its own check.
  r_.X[0] = 200;
  r_.Y[0] = 200;
  // x - 1 touches the square's right column, at HX + 2.
  r_.X2[0] = r_.HX + 3;
  r_.Y2[0] = r_.HY;
  JOO(r_, pc_);
  JUU(r_, pc_);
  EXPECT_EQ(r_.PIT, 50);
  EXPECT_EQ(r_.PIT2, 50);
  EXPECT_EQ(r_.SCR2, 10);
  EXPECT_EQ(r_.ZPEED, 19700);
}

}  // namespace
}  // namespace play::testing
