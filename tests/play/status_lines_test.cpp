// The status lines: the playing time, the labels and values at their columns.

#include "play/status_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "play/play_fixture.h"

namespace play::testing {
namespace {

class StatusLinesTest : public PlayTest {
 protected:
  // The override replaces the base version, so the random generator is seeded only because that
  // version is called here.
  void SetUp() override {
    PlayTest::SetUp();
    pc_.setGraphicsMode();
  }

  // Row `row` of the text grid, columns 1 to 60.
  std::string row(int row) const {
    std::string text;
    for (int column = 1; column <= 60; ++column) {
      text += static_cast<char>(pc_.screen().graphicsTextCell(row, column).character);
    }
    return text;
  }
};

TEST(ElapsedSeconds, RoundsAndCountsOnPastMidnight) {
  struct Case {
    float now, start, expected;
  };
  // Halves round to the even whole: 0.5 gives 0 and 1.5 gives 2. A start later than now means
  // midnight has passed, and a day is added: 5 - 86395 + 86400 = 10. Results above 32767 are held
  // at 32767.
  const Case cases[] = {
      {43250, 43200, 50},    {43200.5F, 43200, 0},  {43201.5F, 43200, 2},
      {43200.49F, 43200, 0}, {43200.51F, 43200, 1}, {5, 86395, 10},
      {0, 86399.99F, 0},     {86399, 0, 32767},     {32767, 0, 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(elapsedSeconds(c.now, c.start), c.expected) << c.now << " - " << c.start;
  }
}

TEST_F(StatusLinesTest, PrintsLabelsAndValuesAtTheirColumns) {
  twoPlayers();
  r_.PIT = 50;
  r_.SCR = 9.99F;
  r_.PIT2 = 320;
  r_.SCR2 = 1230;
  r_.TIMEZ = pc_.clockSeconds() - 75;
  updateStatusLines(r_, pc_);
  EXPECT_EQ(r_.TIM, 75);
  EXPECT_EQ(row(1), "PL1 pituus: 50     PL1 pisteet: 10     Aika: 75             ");
  EXPECT_EQ(row(2), "PL2 pituus: 320    PL2 pisteet: 1230                        ");
  // Labels begin at columns 1, 20 and 40 and their values at 13, 33 and 46; column 11 is the colon
  // of the first label.
  for (int column : {1, 11, 13, 20, 33, 40, 46}) {
    EXPECT_EQ(pc_.screen().graphicsTextCell(1, column).colour, 11) << column;
  }
  EXPECT_EQ(pc_.screen().cursorRow(), 3);
}

TEST_F(StatusLinesTest, ScoreShowsRoundedToTheNearestWhole) {
  struct Case {
    float SCR;
    const char* shown;
  };
  // The cases share one screen, so the 9 that follows a 10 must also blank the old second digit;
  // the trailing space in the expected text checks that.
  const Case cases[] = {{9.99F, " 10 "}, {9.5F, " 10 "},      {9.49F, " 9 "},
                        {10.5F, " 10 "}, {-0.000134F, " 0 "}, {40000, " 32767 "}};
  for (const Case& c : cases) {
    r_.SCR = c.SCR;
    updateStatusLines(r_, pc_);
    // Index 31 is column 32, the blank in front of the score.
    const std::string shown = row(1).substr(31, std::string(c.shown).size());
    EXPECT_EQ(shown, c.shown) << c.SCR;
  }
}

TEST_F(StatusLinesTest, OnePlayerShowsWormTwoAtZero) {
  // PIT2 is 0 in the defaults, and the second line is printed with one player too.
  updateStatusLines(r_, pc_);
  EXPECT_EQ(row(2), "PL2 pituus: 0      PL2 pisteet: 0                           ");
}

}  // namespace
}  // namespace play::testing
