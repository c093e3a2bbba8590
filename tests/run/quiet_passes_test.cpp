// Quiet settings passes counted at once must leave the run exactly as the
// same passes run one by one: the same state, the same stamps for the keys
// that come next, and the same game after them, from settings screens
// reached in different ways and over spans that end before, at and after a
// key already queued.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "run/checkpoints.h"
#include "run/live_run.h"
#include "run/run_hash.h"
#include "test_time.h"

namespace run {
namespace {

using platform::Nanoseconds;
namespace keys = platform::keys;

struct PlannedKey {
  Nanoseconds at;
  platform::Key key;
  KeyAction action;
};

// A live run on its own state, fed planned keys as the machine reaches them.
struct Live {
  RunState state;
  LiveRun session{state, nullptr, nullptr};
  std::vector<std::optional<KeyEvent>> delivered;

  Live() = default;
  Live(const Live& other) : state(other.state), delivered(other.delivered) {}

  // Runs one place at a time up to `until`, delivering each planned key
  // once the machine has passed the time it was planned for, wanted 2 ms
  // earlier (taken late, as a busy host takes them).
  void playUntil(Nanoseconds until, const std::vector<PlannedKey>& plan = {}) {
    std::size_t next = 0;
    while (state.machine.now() < until && !state.cycle.ended()) {
      while (next < plan.size() && plan[next].at <= state.machine.now()) {
        const PlannedKey& key = plan[next++];
        session.newBatch();
        delivered.push_back(session.deliverKey(key.key, key.action, key.at - 2 * ms));
      }
      session.advance();
    }
  }
};

void expectSameRun(const Live& counted, const Live& stepped) {
  EXPECT_EQ(runHash(counted.state), runHash(stepped.state));
  EXPECT_TRUE(counted.state.record == stepped.state.record);
  // The screens by what they show (a copy's drawings take marks of their
  // own).
  EXPECT_EQ(screenHash(counted.state.machine.screen()), screenHash(stepped.state.machine.screen()));
  EXPECT_EQ(counted.state.machine.keyboard().deliveredState(),
            stepped.state.machine.keyboard().deliveredState());
  EXPECT_TRUE(counted.state.input == stepped.state.input);
  EXPECT_EQ(counted.session.mayStopHere(), stepped.session.mayStopHere());
  EXPECT_EQ(counted.delivered, stepped.delivered);
}

// Settings screens to start from: the first one; one whose values were
// changed with held keys; one after a game ended with Esc.
std::vector<std::pair<const char*, Live>> settingsScreens() {
  std::vector<std::pair<const char*, Live>> screens;
  Live first;
  first.playUntil(500 * ms);
  screens.emplace_back("first", first);

  Live edited;
  edited.playUntil(1000 * ms, {{300 * ms, keys::down, KeyAction::Press},
                               {340 * ms, keys::down, KeyAction::Release},
                               {400 * ms, keys::right, KeyAction::Press},
                               {700 * ms, keys::right, KeyAction::Release}});
  screens.emplace_back("edited", edited);

  Live afterGame;
  afterGame.playUntil(6000 * ms, {{300 * ms, keys::enter, KeyAction::Press},
                                  {360 * ms, keys::enter, KeyAction::Release},
                                  {1500 * ms, keys::esc, KeyAction::Press},
                                  {1560 * ms, keys::esc, KeyAction::Release}});
  screens.emplace_back("after a game", afterGame);
  return screens;
}

TEST(QuietPasses, CountedAtOnceTheyLeaveTheRunAsPassesRunOneByOne) {
  for (auto& [name, screen] : settingsScreens()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(screen.state.cycle.next(), game::Routine::SettingsPass);
    ASSERT_TRUE(screen.state.machine.keyboard().quiet());
    for (const Nanoseconds span :
         std::vector<Nanoseconds>{1, 170'000, 37 * ms, 250 * ms, 7000 * ms}) {
      SCOPED_TRACE(span);
      const Nanoseconds until = screen.state.machine.now() + span;
      Live counted(screen);
      Live stepped(screen);
      const std::uint64_t passes = counted.session.repeatQuietPasses(until);
      counted.playUntil(until);
      stepped.playUntil(until);
      expectSameRun(counted, stepped);
      if (span >= 37 * ms) {
        EXPECT_GT(passes, 100u);
      }

      // Then a player: a key wanted before the machine's time, a value
      // changed, a game played; the same in both.
      const Nanoseconds at = until + 10 * ms;
      const std::vector<PlannedKey> player{{at, keys::up, KeyAction::Press},
                                           {at + 30 * ms, keys::up, KeyAction::Release},
                                           {at + 60 * ms, keys::left, KeyAction::Press},
                                           {at + 200 * ms, keys::left, KeyAction::Release},
                                           {at + 300 * ms, keys::enter, KeyAction::Press},
                                           {at + 350 * ms, keys::enter, KeyAction::Release}};
      counted.playUntil(at + 2000 * ms, player);
      stepped.playUntil(at + 2000 * ms, player);
      expectSameRun(counted, stepped);
    }
  }
}

TEST(QuietPasses, AKeyAlreadyQueuedTakesEffectAtItsStamp) {
  Live screen = settingsScreens().front().second;
  const Nanoseconds now = screen.state.machine.now();
  // Keys queued before the catch-up, as the idle host queues those it woke
  // for: at its start, at points spread over the length of a pass (between a
  // pass's read of the port and its end among them), at its very end and
  // beyond it.
  std::vector<Nanoseconds> keyTimes{now + 1, now + 249 * ms, now + 250 * ms, now + 400 * ms};
  for (Nanoseconds offset = 0; offset < 200'000; offset += 20'000) {
    keyTimes.push_back(now + 3 * ms + offset);
  }
  for (const Nanoseconds keyAt : keyTimes) {
    SCOPED_TRACE(keyAt - now);
    Live counted(screen);
    Live stepped(screen);
    // Keypad 6 held 5 ms: the value grows on every pass that sees it (no
    // prefix byte, so the very first pass that reads it counts).
    for (Live* live : {&counted, &stepped}) {
      live->session.newBatch();
      live->delivered.push_back(live->session.deliverKey(keys::keypad6, KeyAction::Press, keyAt));
      live->delivered.push_back(
          live->session.deliverKey(keys::keypad6, KeyAction::Release, keyAt + 5 * ms));
    }
    counted.session.repeatQuietPasses(now + 250 * ms);
    counted.playUntil(now + 250 * ms);
    stepped.playUntil(now + 250 * ms);
    expectSameRun(counted, stepped);
    counted.playUntil(now + 1000 * ms);
    stepped.playUntil(now + 1000 * ms);
    expectSameRun(counted, stepped);
    EXPECT_GT(counted.state.record.AR[0], screen.state.record.AR[0]);
  }
}

TEST(QuietPasses, NothingIsCountedAwayFromAQuietSettingsScreen) {
  Live screen = settingsScreens().front().second;
  // A key held: its repeats come of the keyboard by itself.
  screen.session.newBatch();
  screen.session.deliverKey(keys::right, KeyAction::Press, screen.state.machine.now() + 1);
  screen.playUntil(screen.state.machine.now() + 5 * ms);
  EXPECT_LE(screen.session.repeatQuietPasses(screen.state.machine.now() + 250 * ms), 1u);
  // In a game.
  Live game = settingsScreens().back().second;
  game.playUntil(game.state.machine.now() + 100 * ms,
                 {{game.state.machine.now(), keys::enter, KeyAction::Press}});
  game.playUntil(game.state.machine.now() + 100 * ms);
  ASSERT_NE(game.state.cycle.next(), game::Routine::SettingsPass);
  EXPECT_EQ(game.session.repeatQuietPasses(game.state.machine.now() + 250 * ms), 0u);
}

}  // namespace
}  // namespace run
