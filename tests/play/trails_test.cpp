// Trails: the collision tests, the squares, the stripes and the shift.

#include "play/trails.h"

#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace play::testing {
namespace {

class TrailsTest : public PlayTest {
 protected:
  // Graphics mode gives each test a black screen to draw on and read from.
  void SetUp() override {
    PlayTest::SetUp();
    pc_.setGraphicsMode();
  }
};

TEST_F(TrailsTest, TrailCollisionReadsThePixelUnderEachHead) {
  struct Case {
    const char* name;
    float PEL;
    float x, y, x2, y2;  // heads
    int colour;          // painted at (300, 200)
    bool over;
  };
  // Coordinates round to the nearest whole, halves to the even one: (300.5, 199.5) reads the
  // painted pixel (300, 200), while 300.51 rounds to 301 and misses it. Only the colours GOL1 and
  // GOL2 count as a trail.
  const Case cases[] = {
      {"worm 1 on the first colour", 1, 300, 200, 220, 240, 2, true},
      {"worm 1 on the second colour", 1, 300, 200, 220, 240, 10, true},
      {"rounded coordinates", 1, 300.5F, 199.5F, 220, 240, 10, true},
      {"rounded away", 1, 300.51F, 200, 220, 240, 10, false},
      {"food is safe", 1, 300, 200, 220, 240, 14, false},
      {"the frame colour is safe", 1, 300, 200, 220, 240, 8, false},
      {"worm 2 ignored with one player", 1, 420, 240, 300, 200, 2, false},
      {"worm 2 with two players", 2, 420, 240, 300, 200, 2, true},
      {"worm 2 on the second colour", 2, 420, 240, 300, 200, 10, true},
  };
  for (const Case& c : cases) {
    // Setting the mode again wipes the pixel painted by the case before.
    pc_.setGraphicsMode();
    pc_.drawFilledBox(300, 200, 300, 200, c.colour);
    r_.PEL = c.PEL;
    r_.X[0] = c.x;
    r_.Y[0] = c.y;
    r_.X2[0] = c.x2;
    r_.Y2[0] = c.y2;
    EXPECT_EQ(trailCollision(r_, pc_), c.over) << c.name;
  }
}

TEST_F(TrailsTest, WallTestKeepsTheLimitsInside) {
  struct Case {
    float PEL, x, y, x2, y2;
    bool over;
  };
  // The limits 100 to 540 across and 100 to 380 down belong to the field, and the unrounded
  // coordinates are compared, so the very next float outside already counts as a crash.
  const float above540 = 0x1.0e0002p+9F;  // the float next above 540
  const float above380 = 0x1.7c0002p+8F;
  const float below100 = 0x1.8ffffep+6F;
  const Case cases[] = {
      {1, 540, 380, 220, 240, false},     {1, 100, 100, 220, 240, false},
      {1, above540, 240, 220, 240, true}, {1, below100, 240, 220, 240, true},
      {1, 420, above380, 220, 240, true}, {1, 420, below100, 220, 240, true},
      {1, 420, 240, 600, 240, false},     {2, 420, 240, 600, 240, true},
      {2, 420, 240, 540, 100, false},     {2, 420, 240, 220, above380, true},
  };
  for (const Case& c : cases) {
    r_.PEL = c.PEL;
    r_.X[0] = c.x;
    r_.Y[0] = c.y;
    r_.X2[0] = c.x2;
    r_.Y2[0] = c.y2;
    EXPECT_EQ(wallCollision(r_), c.over)
        << c.PEL << ": " << c.x << ", " << c.y << " / " << c.x2 << ", " << c.y2;
  }
}

TEST_F(TrailsTest, SquaresCoverThreeByThreeRoundedPixels) {
  struct Case {
    float x;
    int first, last;  // columns covered
  };
  // The two edges are rounded, not the centre. For 100.5 they are 99.5 and 101.5, which round to
  // the even 100 and 102; rounding the centre first would give 99 to 101 instead.
  const Case cases[] = {{300, 299, 301}, {100.5F, 100, 102}, {99.5F, 98, 100}, {300.4F, 299, 301}};
  for (const Case& c : cases) {
    pc_.setGraphicsMode();
    r_.X[5] = c.x;
    r_.Y[5] = 200;
    drawSquare(pc_, worm1(r_), 5, 10);
    for (int x = c.first - 1; x <= c.last + 1; ++x) {
      const bool inside = x >= c.first && x <= c.last;
      EXPECT_EQ(pc_.screen().pixel(x, 200), inside ? 10 : 0) << c.x << " column " << x;
    }
    // Rows are checked at the first column only: 199 is the top row of the square, and 198 and 202
    // lie just outside it.
    EXPECT_EQ(pc_.screen().pixel(c.first, 199), 10);
    EXPECT_EQ(pc_.screen().pixel(c.first, 198), 0);
    EXPECT_EQ(pc_.screen().pixel(c.first, 202), 0);
  }
}

TEST_F(TrailsTest, StripeColourAlternates) {
  struct Case {
    float GOL1, GOL2, GOL, after;
  };
  // A colour that is neither GOL1 nor GOL2 stays as it is, like the 7 here, and two equal colours
  // give one plain colour.
  const Case cases[] = {{2, 10, 2, 10}, {2, 10, 10, 2}, {5, 5, 5, 5}, {2, 10, 7, 7}};
  for (const Case& c : cases) {
    r_.GOL1 = c.GOL1;
    r_.GOL2 = c.GOL2;
    r_.GOL = c.GOL;
    switchStripeColour(r_);
    EXPECT_EQ(r_.GOL, c.after);
  }
}

TEST_F(TrailsTest, ShiftMovesEntriesUpToLengthPlusOne) {
  // With length 3, entries 0 to 3 move to 1 to 4. Entry 0 keeps its value, so it is then held
  // twice, and entry 5 is out of reach.
  r_.PIT = 3;
  for (int k = 0; k <= 5; ++k) {
    r_.X[k] = static_cast<float>(10 + k);
    r_.Y[k] = static_cast<float>(20 + k);
  }
  r_.X2[0] = 7;
  r_.X2[2] = 9;
  shiftHistory(r_, worm1(r_));
  // The shift counts down in the record's own T and ends one below entry 0. Going from the oldest
  // entry to the newest, it copies each value before that value is overwritten.
  EXPECT_EQ(r_.T, -1);
  const float x[] = {10, 10, 11, 12, 13, 15};
  const float y[] = {20, 20, 21, 22, 23, 25};
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(r_.X[k], x[k]) << k;
    EXPECT_EQ(r_.Y[k], y[k]) << k;
  }
  // Even at length 0 the head is copied to entry 1; entry 2 must stay.
  r_.PIT2 = 0;
  shiftHistory(r_, worm2(r_));
  EXPECT_EQ(r_.X2[1], 7);
  EXPECT_EQ(r_.X2[2], 9);
}

TEST_F(TrailsTest, TrailUpdateStaysInsideTheHistoriesAtTheLongestLength) {
  twoPlayers();
  // At length 3499 the shift writes entry 3500 in all four histories. The values at entry 0
  // checked at the end must come through unchanged.
  r_.PIT = 3499;
  r_.PIT2 = 3499;
  r_.X[3499] = 1;
  r_.Y[3499] = 2;
  r_.X2[3499] = 3;
  r_.Y2[3499] = 4;
  r_.Y[0] = 240;
  r_.X2[0] = 220;
  OHI(r_, pc_);
  EXPECT_EQ(r_.X[3500], 1);
  EXPECT_EQ(r_.Y[3500], 2);
  EXPECT_EQ(r_.X2[3500], 3);
  EXPECT_EQ(r_.Y2[3500], 4);
  EXPECT_EQ(r_.Y[0], 240);
  EXPECT_EQ(r_.X2[0], 220);
}

TEST_F(TrailsTest, WormTwosEraseComesAfterWormOnesDraw) {
  // Worm 2's tail lies where worm 1 draws its newest square: the erase,
  // which follows, leaves the place black.
  twoPlayers();
  r_.PIT = 20;
  r_.PIT2 = 20;
  // Entry 2 is the square drawn in this update and entry PIT or PIT2, here 20, is the one erased,
  // so worm 1's new square and worm 2's old one meet at (300, 200).
  r_.X[2] = 300;
  r_.Y[2] = 200;
  r_.X2[20] = 300;
  r_.Y2[20] = 200;
  r_.X2[2] = 250;
  r_.Y2[2] = 200;
  r_.GOL = 10;
  OHI(r_, pc_);
  EXPECT_EQ(pc_.screen().pixel(300, 200), 0);
  EXPECT_EQ(pc_.screen().pixel(250, 200), 10);
  // With one player worm 2 is neither erased nor drawn.
  pc_.setGraphicsMode();
  r_.PEL = 1;
  // The first update moved every entry up by one, so the places have to be set again.
  r_.X[2] = 300;
  r_.Y[2] = 200;
  r_.X2[20] = 300;
  r_.Y2[20] = 200;
  r_.X2[2] = 250;
  r_.Y2[2] = 200;
  r_.X2[0] = 220;
  // Cleared so that the 220 expected at the end can only have come from entry 0.
  r_.X2[1] = 0;
  OHI(r_, pc_);
  EXPECT_EQ(pc_.screen().pixel(300, 200), 10);
  EXPECT_EQ(pc_.screen().pixel(250, 200), 0);
  EXPECT_EQ(r_.X2[1], 220);  // its history still shifts
}

}  // namespace
}  // namespace play::testing
