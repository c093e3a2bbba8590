// The whole program through kiemura-sim: the first settings screen, games
// started with Enter and left with Esc, values edited with held keys, and Esc
// held or released through the wipe. Each run is checked on the screen it
// leaves and on its record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator.h"

namespace cycle_test {
namespace {

// Cells of the final screen: the text at row, column and, unless blank, the
// colour digit of every cell of it.
struct Shown {
  // Counted from 1, like the column.
  int row;
  int column;
  std::string text;
  // Left blank, the colours of these cells are not compared; a digit must hold for each cell of
  // the text, its blanks included.
  char colour = ' ';
};

// A field of the record, an entry of an array when index is not -1.
struct Field {
  std::string name;
  // With -1 the entry called name is itself the number; 2 reads the third element of the array
  // under that name.
  int index;
  // Compared exactly, without a tolerance: the expected values are whole numbers, which a double
  // holds without rounding.
  double value;
};

// One run and what it must leave behind. The name serves both as the run's folder and as the
// test's name, so it has to be unique and keep to letters, digits and underscores, as GoogleTest
// demands.
struct Scenario {
  std::string name;
  std::string script;
  // Picks the words the summary line must start with, so a run that ends the wrong way fails even
  // if its screen is right.
  bool programEnds;  // otherwise the run reaches its stop time
  std::vector<Shown> shown;
  std::vector<Field> fields;
};

// Counts the cells a text takes, one for each UTF-8 character. "Madon ykkösväri:" has 18 bytes but
// 16 cells, as ö and ä take two bytes each. An empty text gives 0.
int widthOf(const std::string& utf8) {
  int width = 0;
  // Continuation bytes have the form 10xxxxxx and are left out: of the two bytes of ö, 0xC3 masks
  // to 0xC0 and counts, 0xB6 masks to 0x80 and does not.
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

class ScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ScenarioTest, LeavesItsScreenAndRecord) {
  const Scenario& scenario = GetParam();
  const SimulatorRun run = runSimulator(scenario.name, scenario.script);
  // The checks below need a run that succeeded, so a bad status stops the test here; later
  // mismatches are collected instead.
  ASSERT_EQ(run.status, 0) << run.summary;
  const std::string expected =
      scenario.programEnds ? "program ended, exit status 0, " : "stop time reached, ";
  // A search backwards from position 0 can match only at the very start, so this tests for a
  // prefix and leaves the rest of the line free to vary.
  EXPECT_EQ(run.summary.rfind(expected, 0), 0u) << run.summary;
  EXPECT_EQ(run.output, "");

  const TextScreen screen(run.text);
  for (const Shown& shown : scenario.shown) {
    SCOPED_TRACE("row " + std::to_string(shown.row) + ", column " + std::to_string(shown.column));
    // Cells, not bytes: size() would ask for two cells too many for "Madon ykkösväri:".
    const int width = widthOf(shown.text);
    EXPECT_EQ(screen.text(shown.row, shown.column, width), shown.text);
    if (shown.colour != ' ') {
      // The text " 2 " with colour F expects "FFF", a digit for each of its three cells.
      EXPECT_EQ(screen.colours(shown.row, shown.column, width), std::string(width, shown.colour));
    }
  }
  for (const Field& field : scenario.fields) {
    SCOPED_TRACE(field.name);
    // at() throws on a missing name or an index past the end, which fails the test. Both branches
    // are references into run.record, so nothing is copied.
    const nlohmann::json& value =
        field.index < 0 ? run.record.at(field.name) : run.record.at(field.name).at(field.index);
    EXPECT_EQ(value.get<double>(), field.value);
  }
}

// Worm 1 goes straight down and would hit the bottom wall after about 1.5 s
// of play; every game here ends earlier, by Esc.
const std::string enterThenEscInTheGame =
    "at 100 press enter\n"
    "at 150 release enter\n"
    "at 1300 press esc\n";

// Each script starts on the first settings screen with row 6 highlighted. The settings stand on
// every second row down to 20, so two presses of down lead to row 10, where a short right takes 30
// to 31. Element i of AR! belongs to row 6 + 2 * i: index 2 is row 10, index 4 is row 14. The
// array has to stay below enterThenEscInTheGame, since strings at namespace scope are initialised
// in the order of their definitions.
const Scenario scenarios[] = {
    {"EnterEscAndEscAgain",
     enterThenEscInTheGame + "at 1350 release esc\n"
                             "at 4500 press esc   # on the settings screen again\n"
                             "at 4550 release esc\n",
     true,
     {{1, 1, "aika: 1 ", '7'},
      {2, 1, "PL1 pisteet: 0 ", '7'},
      {3, 1, "PL1 pituus: 20 ", '7'},
      {4, 1, "PL2 pisteet: 0 ", '7'},
      {5, 1, "PL2 pituus: 0 ", '7'},
      {6, 50, " 2 ", 'F'},
      {10, 50, " 30 ", '7'}},
     {{"PARA!", -1, 1}, {"PARP!", -1, 20}, {"PARP2!", -1, 0}, {"KO!", -1, 1}}},

    {"ValuesKeptAfterAGame",
     // Colour 3, growth 31, delay 999, length 21, the fine system, turning 21
     // and two players; the highlight back on the delay row; then a game.
     "at 100 press right\nat 130 release right\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 400 press right\nat 430 release right\n"
     "at 500 press down\nat 530 release down\n"
     "at 600 press left\nat 630 release left\n"
     "at 700 press down\nat 730 release down\n"
     "at 800 press right\nat 830 release right\n"
     "at 900 press down\nat 930 release down\n"
     "at 1000 press right\nat 1030 release right\n"
     "at 1100 press down\nat 1130 release down\n"
     "at 1200 press right\nat 1230 release right\n"
     "at 1300 press down\nat 1330 release down\n"
     "at 1400 press right\nat 1430 release right\n"
     "at 1500 press up\nat 1530 release up\n"
     "at 1600 press up\nat 1630 release up\n"
     "at 1700 press up\nat 1730 release up\n"
     "at 1800 press up\nat 1830 release up\n"
     "at 1900 press enter\nat 1930 release enter\n"
     "at 2500 press esc\nat 2530 release esc\n"
     "stop 6000\n",
     false,
     {{3, 1, "PL1 pituus: 42 "},
      {5, 1, "PL2 pituus: 42 "},
      {6, 50, " 3 ", '7'},
      {8, 50, " 10 ", '7'},
      {10, 50, " 30 ", '7'},
      {12, 50, " 999 ", 'F'},
      {14, 50, " 20 ", '7'},
      {16, 50, " 1 ", '7'},
      {18, 50, " 21 ", '7'},
      {20, 50, " 2 ", '7'}},
     {{"VL!", -1, 3},
      {"GOL1!", -1, 3},
      {"KAS!", -1, 60},
      {"PIT!", -1, 40},
      {"PIT2!", -1, 40},
      {"SYS!", -1, 1},
      {"KOU!", -1, 21},
      {"PEL!", -1, 2},
      {"PARP!", -1, 42},
      {"PARP2!", -1, 42}}},

    {"FineSystemOnePlayerGame",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 400 press down\nat 430 release down\n"
     "at 500 press down\nat 530 release down\n"
     "at 600 press right\nat 630 release right\n"
     "at 800 press enter\nat 830 release enter\n"
     "stop 1000   # during the game\n",
     false,
     {{1, 1, "PL1 pituus: 40 "}, {2, 1, "PL2 pituus: 0 "}},
     {{"PIT!", -1, 40}, {"PIT2!", -1, 0}, {"KAS!", -1, 60}, {"ZZZ!", -1, 10000}}},

    {"ShortPressRaisesGrowthByOne",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press right\nat 350 release right\n"
     "stop 500\n",
     false,
     {{10, 50, " 31 ", 'F'}},
     {{"KAS!", -1, 31}}},

    {"HeldRightRaisesGrowthToItsBound",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press right\nat 8300 release right\n"
     "stop 8500\n",
     false,
     {{10, 50, " 200 ", 'F'}},
     {{"KAS!", -1, 200}, {"AR!", 2, 200}}},

    {"HeldLeftLowersTheStartingLengthToItsBound",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 400 press down\nat 430 release down\n"
     "at 500 press left\nat 6500 release left\n"
     "stop 6600\n",
     false,
     {{14, 50, " 10 ", 'F'}},
     {{"PIT!", -1, 10}, {"AR!", 4, 10}}},

    {"UpHeldMovesOneRowOnly",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 500 press up\nat 2500 release up   # repeating all the while\n"
     "stop 2600\n",
     false,
     {{10, 50, " 30 ", 'F'}, {12, 50, " 1000 ", '7'}},
     {{"VL!", -1, 2}}},

    {"RightHeldKeepsTheSystemAtOne",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 400 press down\nat 430 release down\n"
     "at 500 press down\nat 530 release down\n"
     "at 600 press right\nat 2600 release right\n"
     "stop 2700\n",
     false,
     {{16, 50, " 1 ", 'F'}},
     {{"SYS!", -1, 1}, {"AR!", 5, 1}}},

    {"LeftTakesTheSystemBackToZero",
     "at 100 press down\nat 130 release down\n"
     "at 200 press down\nat 230 release down\n"
     "at 300 press down\nat 330 release down\n"
     "at 400 press down\nat 430 release down\n"
     "at 500 press down\nat 530 release down\n"
     "at 600 press right\nat 630 release right\n"
     "at 700 press left\nat 2700 release left\n"
     "stop 2800\n",
     false,
     {{16, 50, " 0 ", 'F'}},
     {{"SYS!", -1, 0}, {"AR!", 5, 0}}},

    {"EscHeldThroughTheWipeEndsTheProgram",
     enterThenEscInTheGame + "stop 8000\n",
     true,
     // The first pass ends the program before it shows any value.
     {{1, 1, "aika: 1 "}, {6, 20, "Madon ykkösväri:", '7'}, {6, 50, "      "}},
     {{"KO!", -1, 1}, {"PARA!", -1, 1}}},

    {"EscReleasedDuringTheWipeLeavesTheScreen",
     enterThenEscInTheGame + "at 2000 release esc\nstop 5000\n",
     false,
     {{1, 1, "aika: 1 "}, {6, 50, " 2 ", 'F'}},
     {{"KO!", -1, 129}, {"KE!", -1, 129}}},
};

// The generator puts the scenario's name in place of a running number, so a single scenario can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Runs, ScenarioTest, ::testing::ValuesIn(scenarios),
                         [](const auto& info) { return info.param.name; });

TEST(FirstSettingsScreen, MatchesItsTextAndColours) {
  // No key is pressed before the stop, so the screen and the record show the starting values.
  const SimulatorRun run = runSimulator("FirstSettingsScreen", "stop 100\n");
  ASSERT_EQ(run.status, 0) << run.summary;
  // Compares the whole dump at once. An unreadable fixture reads as an empty string and so fails
  // against any screen that was written.
  EXPECT_EQ(run.text, contentsOf(KIEMURA_CYCLE_FIXTURES "/first_settings_screen.txt"));
  // In the order of the rows, from row 6 to row 20; a list of another length fails too.
  const std::vector<double> values{2, 10, 30, 1000, 20, 0, 20, 1};
  EXPECT_EQ(run.record.at("AR!").get<std::vector<double>>(), values);
  // The highlighted row, counted from 0: UpHeldMovesOneRowOnly expects 2 with row 10 highlighted.
  EXPECT_EQ(run.record.at("VL!").get<double>(), 0);
  for (const char* result : {"PARA!", "PART!", "PARP!", "PART2!", "PARP2!"}) {
    EXPECT_EQ(run.record.at(result).get<double>(), 0) << result;
  }
}

}  // namespace
}  // namespace cycle_test
