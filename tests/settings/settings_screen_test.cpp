// Entering the settings screen: what it resets, what it keeps, and every text
// of the first screen at its place and in its colour.

#include <string_view>

#include "settings_fixture.h"

namespace settings_test {
namespace {

struct PlacedText {
  int row;
  int column;
  int colour;
  std::string_view text;
};

// The first screen after start-up, once the first pass has shown the values.
constexpr PlacedText firstScreen[] = {
    {1, 1, 7, "aika: 0 "},
    {2, 1, 7, "PL1 pisteet: 0 "},
    {3, 1, 7, "PL1 pituus: 0 "},
    {4, 1, 7, "PL2 pisteet: 0 "},
    {5, 1, 7, "PL2 pituus: 0 "},
    {2, 36, 14, "KIEMURA"},
    {6, 20, 7, "Madon ykkösväri:"},
    {8, 20, 7, "Madon kakkosväri:"},
    {10, 20, 7, "Madon kasvu:"},
    {12, 20, 7, "Hidastusarvo:"},
    {14, 20, 7, "Madon alkupituus:"},
    {16, 20, 7, "Systeemi(lue ohjeista):"},
    {18, 20, 7, "Madon kääntyvyys:"},
    {20, 20, 7, "Pelaajia:"},
    {6, 50, 15, " 2 "},
    {8, 50, 7, " 10 "},
    {10, 50, 7, " 30 "},
    {12, 50, 7, " 1000 "},
    {14, 50, 7, " 20 "},
    {16, 50, 7, " 0 "},
    {18, 50, 7, " 20 "},
    {20, 50, 7, " 1 "},
    {23, 1, 8, "Kiemura v1.0"},
    {23, 20, 5, "Esc lopettaa ja Enter aloittaa"},
};

TEST_F(SettingsScreenTest, FirstScreenShowsEveryTextAtItsPlaceAndColour) {
  pass(0);
  for (const PlacedText& placed : firstScreen) {
    SCOPED_TRACE(placed.text);
    const int width = widthOf(placed.text);
    EXPECT_EQ(textAt(placed.row, placed.column, width), placed.text);
    EXPECT_TRUE(colouredAt(placed.row, placed.column, width, placed.colour));
  }
  // The version label ends before the key hint's column.
  EXPECT_EQ(textAt(23, 13, 7), "       ");
  EXPECT_EQ(pc_.screen().textColour(), 7);
}

TEST_F(SettingsScreenTest, FirstPassAppliesTheDefaults) {
  pass(0);
  EXPECT_EQ(r_.GOL1, 2);
  EXPECT_EQ(r_.GOL2, 10);
  EXPECT_EQ(r_.KAS, 30);
  EXPECT_EQ(r_.ZPEED, 20000);
  EXPECT_EQ(r_.ZP, 20000);
  EXPECT_EQ(r_.ZPD, 20000);
  EXPECT_EQ(r_.PIT, 20);
  EXPECT_EQ(r_.PIT2, 20);
  EXPECT_EQ(r_.SYS, 0);
  EXPECT_EQ(r_.KOU, 20);
  EXPECT_EQ(r_.PEL, 1);
}

TEST_F(SettingsScreenTest, EnteringResetsThePerGameValuesAndKeepsTheRest) {
  r_.X.fill(7);
  r_.Y.fill(7);
  r_.X2.fill(7);
  r_.Y2.fill(7);
  r_.PIT = 90;
  r_.PIT2 = 90;
  r_.KAS = 120;
  r_.SCR = 55.5F;
  r_.SCR2 = 40;
  r_.ZPD = 20010;
  r_.GOL1 = 5;
  r_.KOU = 33;
  r_.PEL = 2;
  r_.AR[5] = 1;
  r_.VL = 4;
  r_.KE = 77;
  r_.SUU = 4;
  r_.FO = 3;

  settings::MENJU(r_, pc_);

  for (const auto* history : {&r_.X, &r_.Y, &r_.X2, &r_.Y2}) {
    for (int k = 1; k < game::historySize; ++k) ASSERT_EQ((*history)[k], 0) << k;
  }
  EXPECT_EQ(r_.X[0], 420);
  EXPECT_EQ(r_.Y[0], 240);
  EXPECT_EQ(r_.X2[0], 220);
  EXPECT_EQ(r_.Y2[0], 240);
  EXPECT_EQ(r_.PIT, 20);
  EXPECT_EQ(r_.PIT2, 20);
  EXPECT_EQ(r_.KAS, 30);
  EXPECT_EQ(r_.SCR, 0);
  EXPECT_EQ(r_.SCR2, 0);
  EXPECT_EQ(r_.ZPEED, 1000.5F);
  EXPECT_EQ(r_.FO, 0.001F);
  // Loaded from the record, the system's row kept.
  const std::array<float, game::settingsCount> loaded{5, 10, 30, 1000.5F, 20, 1, 33, 2};
  EXPECT_EQ(r_.AR, loaded);
  // The selection and the previous pass's key and action carry over.
  EXPECT_EQ(r_.VL, 4);
  EXPECT_EQ(r_.KE, 77);
  EXPECT_EQ(r_.SUU, 4);
}

TEST_F(SettingsScreenTest, FirstVisitWritesOverTheTextModeScreenAndLaterVisitsClearIt) {
  platform::Machine fresh;
  fresh.locate(24, 1);
  fresh.printText("before");
  game::Record record;
  game::startUp(record, fresh);
  settings::MENJU(record, fresh);
  EXPECT_EQ(fresh.screen().textCell(24, 1).character, 'b');

  fresh.setGraphicsMode();  // as a game leaves it
  settings::MENJU(record, fresh);
  EXPECT_EQ(fresh.screen().textCell(24, 1).character, ' ');
  EXPECT_EQ(fresh.screen().textCell(2, 36).character, 'K');
}

}  // namespace
}  // namespace settings_test
