/*
 * Checks how controller input becomes key presses and releases. The first tests take the two plain
 * functions: keyForPad finds the key for a slot, screen and control, and stickDirection turns an
 * axis value into -1, 0 or 1 with the help of the direction held before. The PadKeys tests then
 * send a series of button, stick and disconnect calls to one object and compare the events each
 * call returns. That object remembers what is held, so the order of the calls within a test
 * matters.
 */
#include "host/pad_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using host::PadAxis;
using host::PadControl;
using host::PadKeyEvent;
using host::PadKeys;
using host::PadScreen;
using host::PadSlot;
using platform::Key;
namespace keys = platform::keys;

struct MapCase {
  PadControl control;
  std::optional<Key> player1;
  std::optional<Key> player2;
  std::optional<Key> settings;
};

// Stands in the table for a control that has no key on that screen.
const std::optional<Key> none;

// What each control is, for player 1 and player 2 in a game, and for either
// on the settings screen.
const MapCase mapCases[] = {
    {PadControl::DpadUp, keys::up, none, keys::up},
    {PadControl::DpadDown, none, none, keys::down},
    {PadControl::DpadLeft, keys::left, keys::a, keys::left},
    {PadControl::DpadRight, keys::right, keys::d, keys::right},
    {PadControl::StickUp, none, none, keys::up},
    {PadControl::StickDown, none, none, keys::down},
    {PadControl::StickLeft, keys::left, keys::a, keys::left},
    {PadControl::StickRight, keys::right, keys::d, keys::right},
    {PadControl::South, keys::up, none, none},
    {PadControl::Start, keys::enter, keys::enter, keys::enter},
    {PadControl::Back, keys::esc, keys::esc, keys::esc},
};

TEST(PadTable, EachControlIsTheKeyOfItsPlayerOrOfTheSettingsScreen) {
  // Each row gives four lookups: one for each player in a game, and one for each on the settings
  // screen, where both must get the same key.
  for (const MapCase& c : mapCases) {
    const int control = static_cast<int>(c.control);
    EXPECT_EQ(host::keyForPad(PadSlot::Player1, PadScreen::Game, c.control), c.player1) << control;
    EXPECT_EQ(host::keyForPad(PadSlot::Player2, PadScreen::Game, c.control), c.player2) << control;
    for (const PadSlot slot : {PadSlot::Player1, PadSlot::Player2}) {
      EXPECT_EQ(host::keyForPad(slot, PadScreen::Settings, c.control), c.settings) << control;
    }
  }
}

// `held` is the direction before the reading, `value` the new reading of the axis, and `direction`
// what must come out.
struct StickCase {
  int held;
  float value;
  int direction;
};

class StickDirection : public testing::TestWithParam<StickCase> {};

// The answer depends on where the stick was: 0.49 is still 0 from rest, but stays 1 when 1 was
// held. It takes 0.5 to press and a value under 0.3 to let go.
TEST_P(StickDirection, LeavesTheDeadZoneFarOutAndComesBackOnlyNearTheMiddle) {
  const StickCase& c = GetParam();
  EXPECT_EQ(host::stickDirection(c.held, c.value), c.direction);
  // The stick is the same both ways.
  EXPECT_EQ(host::stickDirection(-c.held, -c.value), -c.direction);
}

INSTANTIATE_TEST_SUITE_P(PadTable, StickDirection,
                         testing::Values(
                             // At rest, and anywhere short of the outer edge of the dead zone.
                             StickCase{0, 0.0F, 0}, StickCase{0, 0.1F, 0}, StickCase{0, 0.49F, 0},
                             // Past it.
                             StickCase{0, 0.5F, 1}, StickCase{0, 1.0F, 1},
                             // Held: it stays held down to the inner edge, then lets go.
                             StickCase{1, 0.49F, 1}, StickCase{1, 0.3F, 1}, StickCase{1, 0.29F, 0},
                             StickCase{1, 0.0F, 0},
                             // Thrown straight across to the other side.
                             StickCase{1, -0.4F, 0}, StickCase{1, -0.5F, -1},
                             StickCase{1, -1.0F, -1}));

std::vector<PadKeyEvent> down(Key key) { return {{key, true}}; }
std::vector<PadKeyEvent> up(Key key) { return {{key, false}}; }
const std::vector<PadKeyEvent> nothing;

TEST(PadKeys, ButtonsPressAndReleaseTheirKey) {
  PadKeys pads;
  EXPECT_EQ(pads.button(PadSlot::Player1, PadControl::South, true, PadScreen::Game),
            down(keys::up));
  EXPECT_EQ(pads.button(PadSlot::Player1, PadControl::South, false, PadScreen::Game), up(keys::up));
  // A control that means nothing here sends nothing.
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::South, true, PadScreen::Game), nothing);
  // The press before it sent no key, so there is none to release.
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::South, false, PadScreen::Game), nothing);
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::DpadLeft, true, PadScreen::Game),
            down(keys::a));
}

TEST(PadKeys, AStickHeldAtTheEdgeDoesNotChatter) {
  PadKeys pads;
  std::vector<PadKeyEvent> events;
  // 0.55 is the first value past 0.5 and presses right. The values from 0.48 to 0.35 all stay at
  // or above 0.3 and change nothing, and 0.2 lets go. With a single edge at 0.5 the same values
  // would press and release three times.
  for (const float value : {0.0F, 0.2F, 0.45F, 0.55F, 0.48F, 0.52F, 0.45F, 0.6F, 0.35F, 0.2F}) {
    for (const PadKeyEvent& e : pads.stick(PadSlot::Player1, PadAxis::X, value, PadScreen::Game)) {
      events.push_back(e);
    }
  }
  EXPECT_EQ(events, (std::vector<PadKeyEvent>{{keys::right, true}, {keys::right, false}}));
}

TEST(PadKeys, AStickThrownAcrossLetsGoOfOneWayBeforeTheOther) {
  PadKeys pads;
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::X, -0.9F, PadScreen::Game), down(keys::a));
  // One reading crosses from side to side with no stop in the middle, so one call returns both
  // events. The release comes first, so that a and d are never down together.
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::X, 0.9F, PadScreen::Game),
            (std::vector<PadKeyEvent>{{keys::a, false}, {keys::d, true}}));
  // Up and down on the stick steer nothing in a game.
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::Y, -0.9F, PadScreen::Game), nothing);
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::Y, 0.9F, PadScreen::Game), nothing);
}

// Three controls hold the same Left key here: the first player's pad and stick and the second
// player's pad. Only the first press and the last release are sent, for a release while another
// still holds the key would lift it too early.
TEST(PadKeys, AKeyHeldTwiceGoesUpWhenTheLastHolderLetsGo) {
  PadKeys pads;
  const PadScreen settings = PadScreen::Settings;
  EXPECT_EQ(pads.button(PadSlot::Player1, PadControl::DpadLeft, true, settings), down(keys::left));
  EXPECT_EQ(pads.stick(PadSlot::Player1, PadAxis::X, -1.0F, settings), nothing);
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::DpadLeft, true, settings), nothing);
  EXPECT_EQ(pads.button(PadSlot::Player1, PadControl::DpadLeft, false, settings), nothing);
  EXPECT_EQ(pads.stick(PadSlot::Player1, PadAxis::X, 0.0F, settings), nothing);
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::DpadLeft, false, settings), up(keys::left));
}

TEST(PadKeys, AControlKeepsTheKeyItPressedWhenTheScreenChanges) {
  // Player 2 holds left from the settings screen into the game: the Left
  // arrow it pressed is the key that goes up, not A.
  PadKeys pads;
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::DpadLeft, true, PadScreen::Settings),
            down(keys::left));
  EXPECT_EQ(pads.button(PadSlot::Player2, PadControl::DpadLeft, false, PadScreen::Game),
            up(keys::left));
  // A positive Y is down.
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::Y, 0.8F, PadScreen::Settings), down(keys::down));
  // In a game this stick direction has no key. Looking the key up again at the release would find
  // none and leave Down pressed, so the key sent at the press has to be remembered.
  EXPECT_EQ(pads.stick(PadSlot::Player2, PadAxis::Y, 0.0F, PadScreen::Game), up(keys::down));
}

TEST(PadKeys, ADisconnectReleasesEverythingThatControllerHeld) {
  PadKeys pads;
  pads.button(PadSlot::Player1, PadControl::DpadRight, true, PadScreen::Game);
  pads.button(PadSlot::Player1, PadControl::South, true, PadScreen::Game);
  pads.button(PadSlot::Player1, PadControl::Start, true, PadScreen::Game);
  pads.button(PadSlot::Player2, PadControl::Back, true, PadScreen::Game);
  // Right is held by the other controller's stick too, and stays down.
  pads.stick(PadSlot::Player2, PadAxis::X, 0.7F, PadScreen::Settings);
  // The first controller held right, up and enter. Right is missing from the releases because the
  // other stick, moved on the settings screen, holds it as well.
  const std::vector<PadKeyEvent> released = pads.disconnect(PadSlot::Player1);
  EXPECT_EQ(released, (std::vector<PadKeyEvent>{{keys::up, false}, {keys::enter, false}}));
  // A controller plugged into the free slot starts with nothing held.
  EXPECT_EQ(pads.stick(PadSlot::Player1, PadAxis::X, 0.4F, PadScreen::Game), nothing);
  // Now the last holder of right is gone, so it is released too. Back was pressed before the stick
  // moved, yet right comes first: releases do not follow the order of the presses.
  EXPECT_EQ(pads.disconnect(PadSlot::Player2),
            (std::vector<PadKeyEvent>{{keys::right, false}, {keys::esc, false}}));
  // The first disconnect forgot what was held, so a second one releases nothing twice.
  EXPECT_EQ(pads.disconnect(PadSlot::Player2), nothing);
}

}  // namespace
