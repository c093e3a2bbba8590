// The one input path: where a live host's key events are stamped, and which
// of them reach the keyboard at all.

#include "run/key_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_time.h"

namespace run {
namespace {

using platform::Nanoseconds;
namespace keys = platform::keys;

struct StampCase {
  const char* name;
  Nanoseconds goneOnFrom;           // the place the machine went on from
  Nanoseconds delivered;            // what the keyboard has delivered up to
  std::vector<Nanoseconds> wanted;  // one batch, alternately press and release of A
  std::vector<Nanoseconds> stamps;
};

class Stamps : public testing::TestWithParam<StampCase> {};

TEST_P(Stamps, AreTheWantedTimesMovedOnlyPastWhatTheMachineHasDone) {
  const StampCase& c = GetParam();
  platform::Keyboard keyboard;
  keyboard.advanceTo(c.delivered);
  KeyInput input;
  input.goneOnFrom(c.goneOnFrom);
  input.newBatch();
  for (std::size_t i = 0; i < c.wanted.size(); ++i) {
    const KeyAction action = i % 2 == 0 ? KeyAction::Press : KeyAction::Release;
    const auto event = input.deliver(keyboard, keys::a, action, c.wanted[i]);
    ASSERT_TRUE(event.has_value()) << c.name << ", event " << i;
    EXPECT_EQ(event->at, c.stamps[i]) << c.name << ", event " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    KeyInput, Stamps,
    testing::Values(
        StampCase{"AllStillToCome", 100 * ms, 0, {101 * ms, 105 * ms}, {101 * ms, 105 * ms}},
        // Arrived during a tick's wait, after the place before it: its own time.
        StampCase{"InAWait", 25 * ms, 25 * ms, {30 * ms}, {30 * ms}},
        // A tap of half a millisecond in the machine's past keeps its length.
        StampCase{"AQuickTapInThePast",
                  120 * ms - 1,
                  0,
                  {104 * ms, 104 * ms + ms / 2},
                  {120 * ms, 120 * ms + ms / 2}},
        StampCase{"PastAndFuture",
                  110 * ms - 1,
                  0,
                  {100 * ms, 108 * ms, 130 * ms},
                  {110 * ms, 118 * ms, 140 * ms}},
        StampCase{"AtTheSameInstant", 50 * ms - 1, 0, {40 * ms, 40 * ms}, {50 * ms, 50 * ms}},
        // After a flush or a port read at 60 ms: just after it.
        StampCase{"AfterWhatTheKeyboardDelivered", 0, 60 * ms, {20 * ms}, {60 * ms + 1}},
        // Never before the latest event: a release wanted before its press.
        StampCase{"NeverBeforeTheLatest", 0, 0, {50 * ms, 20 * ms}, {50 * ms, 50 * ms}}),
    [](const testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

TEST(KeyInput, ABatchKeepsItsGapsOnlyWithinItself) {
  platform::Keyboard keyboard;
  KeyInput input;
  input.goneOnFrom(100 * ms - 1);
  input.newBatch();
  EXPECT_EQ(input.deliver(keyboard, keys::a, KeyAction::Press, 90 * ms)->at, 100 * ms);
  input.newBatch();
  EXPECT_EQ(input.deliver(keyboard, keys::d, KeyAction::Press, 130 * ms)->at, 130 * ms);
}

TEST(KeyInput, DropsWhatChangesNothing) {
  platform::Keyboard keyboard;
  KeyInput input;
  EXPECT_FALSE(input.deliver(keyboard, keys::d, KeyAction::Release, 1 * ms));  // not down
  EXPECT_TRUE(input.deliver(keyboard, keys::d, KeyAction::Press, 2 * ms));
  EXPECT_FALSE(input.deliver(keyboard, keys::d, KeyAction::Press, 3 * ms));  // the host's repeat
  EXPECT_TRUE(input.deliver(keyboard, keys::d, KeyAction::Release, 4 * ms));
  // Down once delivered too, not only once queued.
  EXPECT_TRUE(input.deliver(keyboard, keys::left, KeyAction::Press, 5 * ms));
  keyboard.advanceTo(10 * ms);
  EXPECT_FALSE(input.deliver(keyboard, keys::left, KeyAction::Press, 11 * ms));
}

TEST(KeyInput, ReleasesEveryHeldKeyInTheOrderTheyWentDown) {
  platform::Keyboard keyboard;
  KeyInput input;
  input.deliver(keyboard, keys::up, KeyAction::Press, 1 * ms);
  input.deliver(keyboard, keys::a, KeyAction::Press, 2 * ms);
  input.deliver(keyboard, keys::left, KeyAction::Press, 3 * ms);
  input.deliver(keyboard, keys::left, KeyAction::Release, 4 * ms);
  keyboard.advanceTo(2 * ms);  // up and A delivered, left still queued
  const std::vector<KeyEvent> released = input.releaseHeld(keyboard, 40 * ms);
  const std::vector<KeyEvent> expected{{40 * ms, KeyAction::Release, keys::up},
                                       {40 * ms, KeyAction::Release, keys::a}};
  EXPECT_EQ(released, expected);
  EXPECT_TRUE(input.releaseHeld(keyboard, 50 * ms).empty());
}

}  // namespace
}  // namespace run
