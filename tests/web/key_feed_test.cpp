#include "host/browser/key_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "run/script.h"
#include "test_time.h"

namespace host::browser {
namespace {

using run::KeyAction;
using run::KeyEvent;

constexpr std::int64_t start = 8 * 360'000 + 30 * 6'000;  // 08:30:00.00

// The port's latest byte once everything due by `at` has arrived.
std::uint8_t portAt(platform::Keyboard& keyboard, Nanoseconds at) {
  keyboard.advanceTo(at);
  return keyboard.latestByte();
}

struct CodeCase {
  std::string code;
  std::vector<std::uint8_t> bytes;  // on the port at 1, 1.5, 11 and 11.5 ms
};

TEST(KeyFeed, PageCodesBecomeTheKeyboardsBytes) {
  // Down at 1 ms, up at 11 ms; an extended key's code follows its prefix.
  const std::vector<CodeCase> cases = {
      {"KeyA", {30, 30, 158, 158}},         {"ArrowLeft", {224, 75, 224, 203}},
      {"Numpad4", {75, 75, 203, 203}},      {"Enter", {28, 28, 156, 156}},
      {"NumpadEnter", {224, 28, 224, 156}},
  };
  for (const CodeCase& c : cases) {
    platform::Keyboard keyboard;
    KeyFeed feed(start);
    ASSERT_TRUE(feed.keyEvent(c.code, true, 1 * ms, keyboard)) << c.code;
    ASSERT_TRUE(feed.keyEvent(c.code, false, 11 * ms, keyboard)) << c.code;
    const std::vector<std::uint8_t> bytes = {
        portAt(keyboard, 1 * ms), portAt(keyboard, ms + ms / 2), portAt(keyboard, 11 * ms),
        portAt(keyboard, 11 * ms + ms / 2)};
    EXPECT_EQ(bytes, c.bytes) << c.code;
  }
}

TEST(KeyFeed, AKeyTakesEffectAtItsStampEvenWhenItArrivesLate) {
  // The machine has already read the port at 5 ms when a key stamped 3 ms
  // arrives: it takes effect just after 5 ms, and the replay says so.
  platform::Keyboard keyboard;
  KeyFeed feed(start);
  EXPECT_EQ(portAt(keyboard, 5 * ms), 0);
  ASSERT_TRUE(feed.keyEvent("KeyA", true, 3 * ms, keyboard));
  EXPECT_EQ(portAt(keyboard, 5 * ms), 0);
  EXPECT_EQ(portAt(keyboard, 5 * ms + 1), 30);
  EXPECT_EQ(feed.replay(6 * ms).keyEvents,
            (std::vector<KeyEvent>{{5 * ms + 1, KeyAction::Press, platform::keys::a}}));
}

TEST(KeyFeed, DropsWhatTheKeyboardMustNotGet) {
  platform::Keyboard keyboard;
  KeyFeed feed(start);
  EXPECT_FALSE(feed.keyEvent("Lang1", true, 0, keyboard));  // no PC key
  EXPECT_FALSE(feed.keyEvent("KeyD", false, 0, keyboard));  // not down
  EXPECT_TRUE(feed.keyEvent("KeyD", true, 1 * ms, keyboard));
  EXPECT_FALSE(feed.keyEvent("KeyD", true, 2 * ms, keyboard));  // the browser's repeat
  EXPECT_TRUE(feed.keyEvent("KeyD", false, 3 * ms, keyboard));
  EXPECT_EQ(feed.replay(3 * ms).keyEvents,
            (std::vector<KeyEvent>{{1 * ms, KeyAction::Press, platform::keys::d},
                                   {3 * ms, KeyAction::Release, platform::keys::d}}));
}

TEST(KeyFeed, StampsNeverRunBack) {
  platform::Keyboard keyboard;
  KeyFeed feed(start);
  feed.keyEvent("KeyA", true, 50 * ms, keyboard);
  feed.keyEvent("KeyA", false, 20 * ms, keyboard);
  EXPECT_EQ(feed.replay(0).keyEvents.back().at, 50 * ms);
  EXPECT_EQ(feed.replay(0).stop, 50 * ms);
}

TEST(KeyFeed, LosingTheKeyboardReleasesEveryHeldKey) {
  platform::Keyboard keyboard;
  KeyFeed feed(start);
  feed.keyEvent("ArrowUp", true, 0, keyboard);
  feed.keyEvent("KeyA", true, 5 * ms, keyboard);
  ASSERT_FALSE(keyboard.heldOnceQueued().empty());
  feed.releaseHeld(40 * ms, keyboard);
  EXPECT_TRUE(keyboard.heldOnceQueued().empty());
  keyboard.advanceTo(50 * ms);
  EXPECT_FALSE(keyboard.isHeld(platform::keys::up));
  EXPECT_FALSE(keyboard.isHeld(platform::keys::a));
  const std::vector<KeyEvent> events = feed.replay(60 * ms).keyEvents;
  ASSERT_EQ(events.size(), 4U);
  EXPECT_EQ(events[2], (KeyEvent{40 * ms, KeyAction::Release, platform::keys::up}));
  EXPECT_EQ(events[3], (KeyEvent{40 * ms, KeyAction::Release, platform::keys::a}));
  // Both keys are up again: a new press counts.
  EXPECT_TRUE(feed.keyEvent("KeyA", true, 70 * ms, keyboard));
}

TEST(KeyFeed, ReplayReadsBackAsWhatWasPlayed) {
  platform::Keyboard keyboard;
  KeyFeed feed(start);
  feed.keyEvent("Enter", true, 500 * ms, keyboard);
  feed.keyEvent("Enter", false, 580 * ms + 1, keyboard);
  feed.keyEvent("F1", true, 600 * ms, keyboard);
  const run::Script replay = feed.replay(900 * ms);
  EXPECT_EQ(replay.clock, start);
  EXPECT_EQ(replay.stop, 900 * ms);
  EXPECT_FALSE(replay.seed);
  EXPECT_EQ(run::parseScript(run::formatScript(replay), "replay"), replay);
}

TEST(KeyFeed, KeysFedAsTheyComeActAsKeysQueuedUpFront) {
  // The page feeds each key at the sync it arrives at; the simulator queues
  // the whole replay before the run. The port must not tell them apart.
  platform::Keyboard live;
  KeyFeed feed(start);
  const std::vector<std::pair<std::string, bool>> keys = {{"ArrowLeft", true},  {"KeyA", true},
                                                          {"ArrowLeft", false}, {"Space", true},
                                                          {"KeyA", false},      {"Space", false}};
  std::vector<std::uint8_t> livePort;
  Nanoseconds now = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Each key goes in at the sync where the machine stands.
    now += 300 * ms + static_cast<Nanoseconds>(i) * 137'000;
    feed.keyEvent(keys[i].first, keys[i].second, now, live);
    for (Nanoseconds t = now; t < now + 300 * ms; t += 7 * ms) livePort.push_back(portAt(live, t));
  }
  platform::Keyboard upFront;
  for (const KeyEvent& event : feed.replay(now).keyEvents) {
    if (event.action == KeyAction::Press) {
      upFront.press(event.key, event.at);
    } else {
      upFront.release(event.key, event.at);
    }
  }
  std::vector<std::uint8_t> upFrontPort;
  now = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    now += 300 * ms + static_cast<Nanoseconds>(i) * 137'000;
    for (Nanoseconds t = now; t < now + 300 * ms; t += 7 * ms)
      upFrontPort.push_back(portAt(upFront, t));
  }
  EXPECT_EQ(livePort, upFrontPort);
  EXPECT_EQ(live.bufferedKeys(), upFront.bufferedKeys());
}

}  // namespace
}  // namespace host::browser
