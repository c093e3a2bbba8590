#include "host/browser/pad_feed.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace host::browser {
namespace {

using platform::Key;
namespace keys = platform::keys;

using Events = std::vector<PadKeyEvent>;

PadReading pad(int index, std::uint32_t buttons = 0, float x = 0, float y = 0) {
  return {index, true, buttons, {x, y, 0, 0}};
}

std::uint32_t button(unsigned n) { return 1U << n; }

struct ButtonCase {
  unsigned button;
  PadScreen screen;
  std::vector<Key> player1;  // what its press gives for each player
  std::vector<Key> player2;
};

TEST(PadFeed, StandardButtonsAreTheirPlayersKeys) {
  const std::vector<ButtonCase> cases = {
      {0, PadScreen::Game, {keys::up}, {}},  // south: player 1's boost
      {8, PadScreen::Game, {keys::esc}, {keys::esc}},
      {9, PadScreen::Game, {keys::enter}, {keys::enter}},
      {12, PadScreen::Game, {keys::up}, {}},
      {13, PadScreen::Settings, {keys::down}, {keys::down}},
      {14, PadScreen::Game, {keys::left}, {keys::a}},
      {15, PadScreen::Game, {keys::right}, {keys::d}},
      {15, PadScreen::Settings, {keys::right}, {keys::right}},
      // Buttons the game does not take.
      {1, PadScreen::Game, {}, {}},
      {11, PadScreen::Settings, {}, {}},
  };
  for (const ButtonCase& c : cases) {
    for (const bool second : {false, true}) {
      PadFeed feed;
      ASSERT_TRUE(feed.read(std::array{pad(0), pad(1)}, c.screen).empty());
      const PadReading held = pad(second ? 1 : 0, button(c.button));
      const PadReading other = pad(second ? 0 : 1);
      Events pressed;
      Events released;
      for (const Key key : second ? c.player2 : c.player1) {
        pressed.push_back({key, true});
        released.push_back({key, false});
      }
      EXPECT_EQ(feed.read(std::array{other, held}, c.screen), pressed) << c.button;
      // Held, it sends nothing more.
      EXPECT_TRUE(feed.read(std::array{other, held}, c.screen).empty()) << c.button;
      EXPECT_EQ(feed.read(std::array{other, pad(held.index)}, c.screen), released) << c.button;
    }
  }
}

TEST(PadFeed, TheLeftStickIsTheFirstTwoAxes) {
  PadFeed feed;
  EXPECT_EQ(feed.read(std::array{pad(0, 0, -0.9F)}, PadScreen::Game), (Events{{keys::left, true}}));
  // Within the dead zone's inner edge it lets go; the other stick's axes
  // count for nothing.
  const PadReading rest = {0, true, 0, {0.1F, 0, 1, 1}};
  EXPECT_EQ(feed.read(std::array{rest}, PadScreen::Game), (Events{{keys::left, false}}));
  EXPECT_EQ(feed.read(std::array{pad(0, 0, 0, 0.8F)}, PadScreen::Settings),
            (Events{{keys::down, true}}));
}

TEST(PadFeed, PadsTakePlayersInTheOrderOfTheirNumbersAndKeepThem) {
  PadFeed feed;
  // Two pads found at once: the lower number is player 1; a third waits.
  feed.read(std::array{pad(3), pad(1), pad(2)}, PadScreen::Game);
  EXPECT_EQ(feed.players(), (std::array{1, 2}));
  // Player 1's pad goes: player 2 stays player 2, and the waiting pad takes
  // the free player.
  feed.read(std::array{pad(3), pad(2)}, PadScreen::Game);
  EXPECT_EQ(feed.players(), (std::array{3, 2}));
  feed.read(std::array{pad(2)}, PadScreen::Game);
  EXPECT_EQ(feed.players(), (std::array{-1, 2}));
  feed.read(std::array{pad(0), pad(2)}, PadScreen::Game);
  EXPECT_EQ(feed.players(), (std::array{0, 2}));
}

TEST(PadFeed, PadsChangesComeInTheOrderOfTheReading) {
  // Both pads changed within one frame: the one the reading has first
  // (the page puts the one that changed earlier first) comes first,
  // whichever player it is.
  for (const bool secondFirst : {false, true}) {
    PadFeed feed;
    feed.read(std::array{pad(0), pad(1)}, PadScreen::Game);
    const PadReading first = pad(0, button(14));
    const PadReading second = pad(1, button(15));
    const Events events = secondFirst ? feed.read(std::array{second, first}, PadScreen::Game)
                                      : feed.read(std::array{first, second}, PadScreen::Game);
    const Events player1 = {{keys::left, true}};
    const Events player2 = {{keys::d, true}};
    Events expected = secondFirst ? player2 : player1;
    const Events& then = secondFirst ? player1 : player2;
    expected.insert(expected.end(), then.begin(), then.end());
    EXPECT_EQ(events, expected) << secondFirst;
  }
}

TEST(PadFeed, APadGoneLetsGoOfWhatItHeld) {
  for (const bool stillListed : {false, true}) {
    PadFeed feed;
    feed.read(std::array{pad(0, button(14) | button(0))}, PadScreen::Game);
    // Gone from the reading, or listed as no longer connected.
    const Events released =
        stillListed ? feed.read(std::array{PadReading{0, false, button(14), {}}}, PadScreen::Game)
                    : feed.read({}, PadScreen::Game);
    EXPECT_EQ(released, (Events{{keys::left, false}, {keys::up, false}}));
    EXPECT_EQ(feed.players(), (std::array{-1, -1}));
  }
}

TEST(PadFeed, WhatIsHeldWhenThePageLetsGoGoesDownAnew) {
  // The page lost the keyboard and every key went up; the pads keep their
  // players, and a button still held presses its key again at once.
  PadFeed feed;
  feed.read(std::array{pad(0, button(15), 0, 0.9F)}, PadScreen::Settings);
  feed.letGo();
  EXPECT_EQ(feed.players(), (std::array{0, -1}));
  EXPECT_EQ(feed.read(std::array{pad(0, button(15), 0, 0.9F)}, PadScreen::Settings),
            (Events{{keys::right, true}, {keys::down, true}}));
}

}  // namespace
}  // namespace host::browser
