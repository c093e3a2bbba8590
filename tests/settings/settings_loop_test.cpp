// The settings loop: moving the highlight, changing values with the held-key
// acceleration, the clamps, applying the values, Esc and Enter, and the start
// of a game.

#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

// Bytes as the keyboard port gives them. A release is the press code plus 128: 75 becomes 203, 77
// becomes 205 and 80 becomes 208.
constexpr std::uint8_t esc = 1, enter = 28, up = 72, left = 75, right = 77, down = 80;
constexpr std::uint8_t leftUp = 203, rightUp = 205, downUp = 208, prefix = 224;

struct SelectionCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  float row;
};

class SelectionTest : public SettingsScreenTest,
                      public ::testing::WithParamInterface<SelectionCase> {};

// Each byte is one pass of the loop, so a repeated byte stands for a key held down.
TEST_P(SelectionTest, MovesTheHighlight) {
  for (std::uint8_t byte : GetParam().bytes) pass(byte);
  EXPECT_EQ(r_.VL, GetParam().row);
  // The selected row's value is white, every other grey.
  for (int k = 0; k < game::settingsCount; ++k) {
    // Row k of the settings is on screen row 6 + 2k. Its value is printed from column 50 with a
    // leading space, so column 51 holds the first digit.
    EXPECT_TRUE(colouredAt(6 + 2 * k, 51, 1, k == GetParam().row ? 15 : 7)) << k;
  }
}

// The release after each press matters: without it the repeated byte would count as one held key
// and move a single row.
std::vector<std::uint8_t> downPresses(int count) {
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < count; ++k) bytes.insert(bytes.end(), {down, downUp});
  return bytes;
}

// A move needs a byte different from the previous pass's: a release or the prefix byte in between
// lets the same key count again. Nine presses from row 0 stop at row 7, the last one.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionTest,
    ::testing::Values(SelectionCase{"DownMovesOneRow", {down}, 1},
                      SelectionCase{"DownHeldMovesOneRowOnly", {down, down, down, down}, 1},
                      SelectionCase{"DownAgainAfterTheRelease", {down, downUp, down}, 2},
                      SelectionCase{"DownAgainAfterThePrefixByte", {down, prefix, down}, 2},
                      SelectionCase{"UpOnTheTopRowDoesNothing", {up, 200, up}, 0},
                      SelectionCase{"UpAfterDown", {down, downUp, down, up}, 1},
                      SelectionCase{"DownOnTheBottomRowDoesNothing", downPresses(9), 7},
                      SelectionCase{"OtherKeysDoNothing", {30, 32, 57, 0, 255}, 0}),
    [](const auto& info) { return info.param.name; });

struct ValueCase {
  std::string name;
  int row;
  std::vector<std::uint8_t> bytes;
  float shown;
};

class ValueChangeTest : public SettingsScreenTest,
                        public ::testing::WithParamInterface<ValueCase> {};

// Sets the selected row directly, then compares the rounded value, because the held-key step
// leaves a small fraction in AR. The spaces on both sides of the shown number are part of the
// printed text.
TEST_P(ValueChangeTest, ChangesTheSelectedValue) {
  r_.VL = static_cast<float>(GetParam().row);
  for (std::uint8_t byte : GetParam().bytes) pass(byte);
  EXPECT_EQ(platform::roundToInteger(r_.AR[GetParam().row]), GetParam().shown);
  const std::string shown = ' ' + std::to_string(static_cast<int>(GetParam().shown)) + ' ';
  EXPECT_EQ(textAt(6 + 2 * GetParam().row, 50, static_cast<int>(shown.size())), shown);
}

// Growth starts at 30. Three right passes in a row give 31, since only the first adds a whole 1
// and the others add tiny steps. Left and then right without a release gives 29 and then 30,
// because a change of direction is a new press. The 500 held passes check that the clamp also
// holds against repetition.
INSTANTIATE_TEST_SUITE_P(
    Keys, ValueChangeTest,
    ::testing::Values(
        ValueCase{"ShortRightPressRaisesGrowthByOne", 2, {right, right, right, rightUp}, 31},
        ValueCase{"ShortLeftPressLowersGrowthByOne", 2, {left, left, leftUp}, 29},
        ValueCase{"TwoPressesRaiseByTwo", 2, {right, rightUp, right, rightUp}, 32},
        ValueCase{"RightAfterLeftCountsAsNew", 2, {left, right}, 30},
        ValueCase{"RightOnTheSystemRow", 5, {right}, 1},
        ValueCase{"RightHeldKeepsTheSystemAtOne", 5, std::vector<std::uint8_t>(500, right), 1},
        ValueCase{"LeftOnTheSystemRowAtOne", 5, {right, rightUp, left}, 0},
        ValueCase{
            "LeftHeldKeepsTheSystemAtZero", 5, {right, rightUp, left, left, left, left, left}, 0},
        ValueCase{"LeftStopsAtTheLowestColour", 0, {left, leftUp, left, leftUp, left}, 1},
        ValueCase{"RightStopsAtTwoPlayers", 7, {right, rightUp, right}, 2},
        ValueCase{"AwayAndBackChangesNothing", 2, {down, downUp, up}, 30}),
    [](const auto& info) { return info.param.name; });

struct Bounds {
  int row;
  float lowest;
  float highest;
};

// Byte 0 is a pass without a key, so the clamp must work on every pass and not only after a
// change. Both bounds are themselves allowed values.
TEST_F(SettingsScreenTest, EveryRowIsClampedIntoItsBounds) {
  constexpr Bounds bounds[] = {{0, 1, 13},   {1, 1, 13}, {2, 1, 200}, {3, 0, 1600},
                               {4, 10, 150}, {5, 0, 1},  {6, 4, 100}, {7, 1, 2}};
  for (const Bounds& b : bounds) {
    SCOPED_TRACE(b.row);
    r_.AR[b.row] = -5000;
    pass(0);
    EXPECT_EQ(r_.AR[b.row], b.lowest);
    r_.AR[b.row] = 5000;
    pass(0);
    EXPECT_EQ(r_.AR[b.row], b.highest);
  }
}

// The first pass of a press adds 1 and the step that the passes before it
// left: the step of entering the screen, one idle pass after an action, or
// two idle passes.
struct FirstPressCase {
  std::string name;
  std::vector<std::uint8_t> before;
  float step;
};

class FirstPressTest : public SettingsScreenTest,
                       public ::testing::WithParamInterface<FirstPressCase> {};

TEST_P(FirstPressTest, AddsOnePlusTheStepLeftBefore) {
  r_.VL = 2;
  for (std::uint8_t byte : GetParam().before) pass(byte);
  // Read after the earlier passes, because a left press among them has already lowered the value.
  const float before = r_.AR[2];
  pass(right);
  // The grouping is part of the expectation. Each float addition rounds, and near 30 neighbouring
  // floats are about 0.0000019 apart, so adding the step and the 1 in another order could miss the
  // exact result.
  EXPECT_EQ(r_.AR[2], (before + GetParam().step) + 1.0F);
}

// The first idle pass after an action sets the step to 0.00001 and the second adds 0.000001; after
// that it stays at 0.000011, however many idle passes follow.
INSTANTIATE_TEST_SUITE_P(
    Acceleration, FirstPressTest,
    ::testing::Values(FirstPressCase{"RightAfterEntering", {}, 0.001F},
                      FirstPressCase{"AfterOneIdlePassFollowingAnAction", {left, leftUp}, 0.00001F},
                      FirstPressCase{"AfterTwoIdlePasses", {0, 0}, 0.00001F + 0.000001F},
                      FirstPressCase{"AfterManyIdlePasses", {0, 0, 0, 0, 0}, 0.000011F}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsScreenTest, HeldRightChangesGrowthWithTheSquareOfThePasses) {
  r_.VL = 2;
  // Two idle passes bring the step to its resting value, so that the growth does not start from
  // the larger step left by entering the screen.
  hold(0, 2);
  // About 1 + n * n * 0.0000005 after n passes.
  hold(right, 1000);
  EXPECT_NEAR(r_.AR[2] - 30, 1.5, 0.03);
  // 10000 passes in all by now: 1 + 10000 * 10000 * 0.0000005 = 51. The 20000 after that would
  // give about 451, so the value ends on its upper bound of 200.
  hold(right, 9000);
  EXPECT_NEAR(r_.AR[2] - 30, 51, 1);
  hold(right, 20000);
  EXPECT_EQ(r_.AR[2], 200);
  EXPECT_EQ(r_.KAS, 200);
  EXPECT_EQ(textAt(10, 50, 5), " 200 ");
}

// The 55 is set without a pass to apply it. If Esc let the pass go on, KAS would become 55 and the
// screen would show it; instead the key byte in KO is the only field to change and the old 30
// stays visible.
TEST_F(SettingsScreenTest, EscEndsTheProgramBeforeThePassChangesAnything) {
  pass(0);
  r_.VL = 2;
  r_.AR[2] = 55;
  game::Record before = r_;
  EXPECT_EQ(pass(esc), game::Routine::End);
  EXPECT_TRUE(pc_.programEnded());
  EXPECT_EQ(pc_.exitStatus(), 0);
  before.KO = esc;
  EXPECT_EQ(r_, before);
  EXPECT_EQ(textAt(10, 50, 4), " 30 ");
}

// Enter is acted on after the values are applied, the opposite of Esc: the 55 set just before
// reaches KAS in the same pass that returns JEE.
TEST_F(SettingsScreenTest, EnterStartsAGameWithTheValuesOfItsOwnPass) {
  EXPECT_EQ(pass(0), game::Routine::SettingsPass);
  r_.AR[2] = 55;
  EXPECT_EQ(pass(enter), game::Routine::JEE);
  EXPECT_EQ(r_.KAS, 55);
  EXPECT_FALSE(pc_.programEnded());
}

// A pointer to member names the field to check, so one row can be tested against several fields,
// as the delay is with ZPEED, ZP and ZPD.
struct ApplyCase {
  std::string name;
  int row;
  float value;
  float game::Record::*field;
  float applied;
};

class ApplyTest : public SettingsScreenTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyTest, AppliesTheValueRounded) {
  r_.AR[GetParam().row] = GetParam().value;
  pass(0);
  EXPECT_EQ(r_.*GetParam().field, GetParam().applied);
}

using R = game::Record;
// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, 20.5 gives 20 and 99.5 gives 100.
// The delay is multiplied before it is rounded: 20 * 1000.0254 is about 20000.5 and gives 20001,
// while rounding first would give 20000. System 1 doubles lengths and growth, 20 to 40 and 30 to
// 60.
INSTANTIATE_TEST_SUITE_P(
    Values, ApplyTest,
    ::testing::Values(ApplyCase{"FirstColourHalfToEvenDown", 0, 2.5F, &R::GOL1, 2},
                      ApplyCase{"SecondColourHalfToEvenUp", 1, 3.5F, &R::GOL2, 4},
                      ApplyCase{"Growth", 2, 7.25F, &R::KAS, 7},
                      ApplyCase{"DelayTwentyTimesThenRounded", 3, 1000.0254F, &R::ZPEED, 20001},
                      ApplyCase{"DelayKeptForTheWipe", 3, 1000.0254F, &R::ZP, 20001},
                      ApplyCase{"DelayKeptForTheNextVisit", 3, 1000.0254F, &R::ZPD, 20001},
                      ApplyCase{"StartingLength", 4, 99.5F, &R::PIT, 100},
                      ApplyCase{"SecondWormTakesTheStartingLength", 4, 99.5F, &R::PIT2, 100},
                      ApplyCase{"FineSystemDoublesTheLength", 5, 1, &R::PIT, 40},
                      ApplyCase{"FineSystemDoublesTheSecondLength", 5, 1, &R::PIT2, 40},
                      ApplyCase{"FineSystemDoublesTheGrowth", 5, 1, &R::KAS, 60},
                      ApplyCase{"SystemRoundsDown", 5, 0.5F, &R::SYS, 0},
                      ApplyCase{"Turning", 6, 20.5F, &R::KOU, 20},
                      ApplyCase{"Players", 7, 1.75F, &R::PEL, 2}),
    [](const auto& info) { return info.param.name; });

struct StartCase {
  std::string name;
  float players;
  float system;
  float secondLength;
};

class StartGameTest : public SettingsScreenTest, public ::testing::WithParamInterface<StartCase> {};

// The pass with Enter must come first, as it applies the rows to the record that JEE then works
// on. With one player JEE has to set the second length to 0, since the pass gives both worms the
// starting length.
TEST_P(StartGameTest, StartsWithTheAppliedLengths) {
  r_.AR[7] = GetParam().players;
  r_.AR[5] = GetParam().system;
  r_.AR[0] = 6;
  ASSERT_EQ(pass(enter), game::Routine::JEE);
  EXPECT_EQ(settings::JEE(r_, pc_), game::Routine::ALKU);
  EXPECT_EQ(r_.PIT, 20 * (1 + GetParam().system));
  EXPECT_EQ(r_.PIT2, GetParam().secondLength);
  EXPECT_EQ(r_.GOL, 6);
}

INSTANTIATE_TEST_SUITE_P(Players, StartGameTest,
                         ::testing::Values(StartCase{"OnePlayerCoarse", 1, 0, 0},
                                           StartCase{"TwoPlayersCoarse", 2, 0, 20},
                                           StartCase{"OnePlayerFine", 1, 1, 0},
                                           StartCase{"TwoPlayersFine", 2, 1, 40}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace settings_test
