// The merged keys: one order whatever order the events came in, and a key
// both players hold going down once and up once.

#include "net/merged_keys.h"

#include <gtest/gtest.h>

namespace net {
namespace {

using platform::keys::a;
using platform::keys::enter;
using platform::keys::left;
using run::KeyAction;
using run::KeyEvent;

TEST(MergedKeys, OneOrderWhateverTheArrival) {
  const KeyEvent one{100, KeyAction::Press, left};
  const KeyEvent two{100, KeyAction::Press, a};
  const KeyEvent later{50, KeyAction::Press, enter};
  MergedKeys first;
  first.add(Player::One, one);
  first.add(Player::Two, later);
  first.add(Player::Two, KeyEvent{150, KeyAction::Release, enter});
  MergedKeys second;
  second.add(Player::Two, later);
  second.add(Player::Two, KeyEvent{150, KeyAction::Release, enter});
  second.add(Player::One, one);
  EXPECT_EQ(first.keyboardEvents(), second.keyboardEvents());
  EXPECT_EQ(first.keyboardEvents().front(), later);

  // At the same stamp player 1 comes first.
  MergedKeys same;
  same.add(Player::Two, two);
  same.add(Player::One, one);
  EXPECT_EQ(same.keyboardEvents(), (std::vector<KeyEvent>{one, two}));
}

TEST(MergedKeys, AKeyBothHoldGoesDownAtTheFirstAndUpAtTheLast) {
  MergedKeys merged;
  merged.add(Player::One, {10, KeyAction::Press, enter});
  merged.add(Player::Two, {20, KeyAction::Press, enter});
  merged.add(Player::One, {30, KeyAction::Release, enter});
  merged.add(Player::Two, {40, KeyAction::Release, enter});
  // A release of a key the player does not hold changes nothing.
  merged.add(Player::Two, {50, KeyAction::Release, enter});
  EXPECT_EQ(merged.keyboardEvents(), (std::vector<KeyEvent>{{10, KeyAction::Press, enter},
                                                            {40, KeyAction::Release, enter}}));
  merged.dropAfter(30);
  EXPECT_EQ(merged.keyboardEvents(), (std::vector<KeyEvent>{{10, KeyAction::Press, enter}}));
  EXPECT_EQ(merged.eventsOf(Player::Two), (std::vector<KeyEvent>{{20, KeyAction::Press, enter}}));
}

}  // namespace
}  // namespace net
