// Game set-up: the playing screen, the first food, timing values, key flags.

#include "play/game_set_up.h"

#include "play/play_fixture.h"

namespace play::testing {
namespace {

using GameSetUpTest = PlayTest;

TEST_F(GameSetUpTest, DrawsThePlayingScreen) {
  ALKU(r, pc);
  struct Case {
    int x, y, colour;
  };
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
    EXPECT_EQ(pc.screen().pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
  }
}

TEST_F(GameSetUpTest, FirstFoodTakesXFromTheFirstRandomNumber) {
  // With the generator at 0 the first two numbers are 0.618... and 0.705...
  ALKU(r, pc);
  EXPECT_EQ(r.HX, 370);
  EXPECT_EQ(r.HY, 295);
  for (int y = 294; y <= 297; ++y) {
    for (int x = 369; x <= 372; ++x) EXPECT_EQ(pc.screen().pixel(x, y), 14) << x << ", " << y;
  }
  EXPECT_EQ(pc.screen().pixel(368, 295), 0);
  EXPECT_EQ(pc.screen().pixel(373, 295), 0);
  EXPECT_EQ(pc.screen().pixel(370, 293), 0);
  EXPECT_EQ(pc.screen().pixel(370, 298), 0);
}

TEST_F(GameSetUpTest, PreparesTimingAndClearsKeyFlags) {
  struct Case {
    float SYS, ZPEED, expected;
  };
  const Case cases[] = {{0, 20000, 20000}, {1, 20000, 10000}, {1, 20001, 10000.5F}, {1, 0, 0}};
  for (const Case& c : cases) {
    r = settingsDefaults();
    r.SYS = c.SYS;
    r.ZPEED = c.ZPEED;
    r.A_d = 1;
    r.B_d = 2;
    r.SP = 7;
    r.N72 = r.N75 = r.N77 = r.N30 = r.N32 = 1;
    const float before = pc.clockSeconds();
    EXPECT_EQ(ALKU(r, pc), game::Routine::Tick);
    const float after = pc.clockSeconds();
    EXPECT_EQ(r.ZPEED, c.expected) << c.SYS << " " << c.ZPEED;
    EXPECT_EQ(r.ZZZ, c.expected);
    EXPECT_EQ(r.SP, 1);
    EXPECT_GE(r.TIMEZ, before);
    EXPECT_LE(r.TIMEZ, after);
    EXPECT_EQ(r.A_d, 0);
    EXPECT_EQ(r.B_d, 0);
    EXPECT_EQ(r.N72 + r.N75 + r.N77 + r.N30 + r.N32, 0);
  }
}

}  // namespace
}  // namespace play::testing
