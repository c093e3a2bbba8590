// Game set-up: the playing screen, the first food, timing values, key flags.

#include "play/game_set_up.h"

#include "play/play_fixture.h"

namespace play::testing {
namespace {

using GameSetUpTest = PlayTest;

// The test reads single pixels after ALKU has drawn, so each entry below is a place and the colour
// number expected there.
TEST_F(GameSetUpTest, DrawsThePlayingScreen) {
  ALKU(r_, pc_);
  struct Case {
    int x, y, colour;
  };
  // The points sit on both sides of every border, so a band drawn one pixel too wide or too narrow
  // fails: going inwards from the left, x 97, 98 and 99 must read 7, 8 and 0.
  const Case cases[] = {
      {0, 0, 0},     {639, 31, 0},                  // status strip
      {0, 32, 8},    {639, 32, 8},                  // dividing line
      {0, 33, 7},    {639, 479, 7}, {97, 200, 7},   // surround
      {543, 200, 7}, {320, 97, 7},  {320, 383, 7},  //
      {98, 98, 8},   {542, 382, 8}, {98, 240, 8},   // frame
      {542, 240, 8}, {320, 98, 8},  {320, 382, 8},  //
      {99, 99, 0},   {541, 381, 0}, {420, 240, 0},  // field
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_.screen().pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
  }
}

TEST_F(GameSetUpTest, FirstFoodTakesXFromTheFirstRandomNumber) {
  // With the generator at 0 the first two numbers are 0.618... and 0.705...
  ALKU(r_, pc_);
  EXPECT_EQ(r_.HX, 370);
  EXPECT_EQ(r_.HY, 295);
  // The food square is 4 by 4 and not centred: it runs from one pixel before (HX, HY) to two
  // pixels after it.
  for (int y = 294; y <= 297; ++y) {
    for (int x = 369; x <= 372; ++x) EXPECT_EQ(pc_.screen().pixel(x, y), 14) << x << ", " << y;
  }
  EXPECT_EQ(pc_.screen().pixel(368, 295), 0);
  EXPECT_EQ(pc_.screen().pixel(373, 295), 0);
  EXPECT_EQ(pc_.screen().pixel(370, 293), 0);
  EXPECT_EQ(pc_.screen().pixel(370, 298), 0);
}

TEST_F(GameSetUpTest, PreparesTimingAndClearsKeyFlags) {
  struct Case {
    float SYS, ZPEED, expected;
  };
  // SYS 1 halves the delay without rounding, so 20001 gives 10000.5; SYS 0 leaves it as it was.
  const Case cases[] = {{0, 20000, 20000}, {1, 20000, 10000}, {1, 20001, 10000.5F}, {1, 0, 0}};
  for (const Case& c : cases) {
    // ALKU writes its result back into ZPEED, so each case needs a fresh record.
    r_ = settingsDefaults();
    r_.SYS = c.SYS;
    r_.ZPEED = c.ZPEED;
    // Non-zero values beforehand, so that the zeros expected below can only come from ALKU.
    r_.A_d = 1;
    r_.B_d = 2;
    r_.SP = 7;
    r_.N72 = r_.N75 = r_.N77 = r_.N30 = r_.N32 = 1;
    // Readings before and after the call bound TIMEZ, as the start time is taken somewhere inside
    // it.
    const float before = pc_.clockSeconds();
    EXPECT_EQ(ALKU(r_, pc_), game::Routine::Tick);
    const float after = pc_.clockSeconds();
    EXPECT_EQ(r_.ZPEED, c.expected) << c.SYS << " " << c.ZPEED;
    EXPECT_EQ(r_.ZZZ, c.expected);
    EXPECT_EQ(r_.SP, 1);
    EXPECT_GE(r_.TIMEZ, before);
    EXPECT_LE(r_.TIMEZ, after);
    EXPECT_EQ(r_.A_d, 0);
    EXPECT_EQ(r_.B_d, 0);
    EXPECT_EQ(r_.N72 + r_.N75 + r_.N77 + r_.N30 + r_.N32, 0);
  }
}

}  // namespace
}  // namespace play::testing
