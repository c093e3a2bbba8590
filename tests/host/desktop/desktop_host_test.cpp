// The desktop host's handling of window events, under SDL's dummy video
// driver: which key events reach the emulated keyboard, and how.

#include "host/desktop/desktop_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/live_session.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/window.h"
#include "platform/machine.h"

namespace {

using host::desktop::Nanoseconds;
using platform::Key;
namespace keys = platform::keys;

constexpr Nanoseconds second = 1'000'000'000;

// What the window's event queue gets.
struct Event {
  enum Kind { Down, Repeat, Up, FocusLost } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
};

void push(const Event& e) {
  SDL_Event event{};
  if (e.kind == Event::FocusLost) {
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  } else {
    event.type = e.kind == Event::Up ? SDL_KEYUP : SDL_KEYDOWN;
    event.key.state = e.kind == Event::Up ? SDL_RELEASED : SDL_PRESSED;
    event.key.repeat = e.kind == Event::Repeat ? 1 : 0;
    event.key.keysym.scancode = e.scancode;
  }
  SDL_PushEvent(&event);
}

class DesktopHostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = host::desktop::Window::open({.fullScreen = false, .scale = 1}, error).release();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (window == nullptr) GTEST_SKIP() << "no SDL video, not even the dummy driver";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Feeds the events through a fresh host and lets the keyboard take them.
  platform::Keyboard& feed(const std::vector<Event>& events, Nanoseconds behind = 0) {
    host_ = std::make_unique<host::desktop::DesktopHost>(
        *window, host::desktop::monotonicNow() - behind, nullptr);
    host_->feedSession(&session_);
    for (const Event& e : events) push(e);
    host_->takeEvents();
    machine_.keyboard().advanceTo(machine_.now() + behind + second);
    return machine_.keyboard();
  }

  static host::desktop::Window* window;
  run::RunState state_;
  game::Record& record_ = state_.record;
  platform::Machine& machine_ = state_.machine;
  cycle::Cycle& cycle_ = state_.cycle;
  host::desktop::LiveSession session_{state_, nullptr, nullptr};
  std::unique_ptr<host::desktop::DesktopHost> host_;
};

host::desktop::Window* DesktopHostTest::window = nullptr;

struct KeyCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Key> held;    // keys down afterwards
  std::uint8_t latestByte;  // the port's byte afterwards
};

class KeyEvents : public DesktopHostTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEvents, ReachTheKeyboardAsThePcWouldSeeThem) {
  const KeyCase& c = GetParam();
  const platform::Keyboard& keyboard = feed(c.events);
  for (const Key key : {keys::up, keys::left, keys::keypad4, keys::a, keys::enter, keys::esc}) {
    const bool expected = std::ranges::find(c.held, key) != c.held.end();
    EXPECT_EQ(keyboard.isHeld(key), expected)
        << "code " << int{key.code} << (key.extended ? " extended" : "");
  }
  EXPECT_EQ(keyboard.latestByte(), c.latestByte);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopHost, KeyEvents,
    testing::Values(
        KeyCase{"ArrowPressSendsItsExtendedKey", {{Event::Down, SDL_SCANCODE_UP}}, {keys::up}, 72},
        KeyCase{
            "KeypadDigitIsNotExtended", {{Event::Down, SDL_SCANCODE_KP_4}}, {keys::keypad4}, 75},
        KeyCase{"ReleaseGivesTheReleaseCode",
                {{Event::Down, SDL_SCANCODE_A}, {Event::Up, SDL_SCANCODE_A}},
                {},
                30 + 128},
        KeyCase{"HostRepeatsAreIgnored",
                {{Event::Down, SDL_SCANCODE_LEFT},
                 {Event::Up, SDL_SCANCODE_LEFT},
                 {Event::Repeat, SDL_SCANCODE_LEFT}},
                {},
                75 + 128},
        KeyCase{"F11StaysWithTheHost",
                {{Event::Down, SDL_SCANCODE_F11}, {Event::Up, SDL_SCANCODE_F11}},
                {},
                0},
        KeyCase{"KeysThePcLacksAreIgnored", {{Event::Down, SDL_SCANCODE_MUTE}}, {}, 0},
        KeyCase{"ReleaseOfAKeyNeverPressedIsIgnored", {{Event::Up, SDL_SCANCODE_RETURN}}, {}, 0},
        KeyCase{
            "LosingFocusReleasesEveryHeldKey",
            {{Event::Down, SDL_SCANCODE_A}, {Event::Down, SDL_SCANCODE_LEFT}, {Event::FocusLost}},
            {},
            75 + 128},
        KeyCase{
            "KeysPressedAfterFocusReturnsAreHeld",
            {{Event::Down, SDL_SCANCODE_A}, {Event::FocusLost}, {Event::Down, SDL_SCANCODE_ESCAPE}},
            {keys::esc},
            1}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopHostTest, AKeyTakenAfterASyncComesAfterThatSyncsPortRead) {
  // The machine reads the port right after a sync, at the sync's virtual
  // time; a key the host takes later must not count as already there.
  host_ =
      std::make_unique<host::desktop::DesktopHost>(*window, host::desktop::monotonicNow(), nullptr);
  host_->feedSession(&session_);
  host_->sync(machine_, cycle_);
  const Nanoseconds readAt = machine_.now();
  session_.advance();  // the machine goes on from the place of the sync
  push({Event::Down, SDL_SCANCODE_RETURN});
  host_->takeEvents();
  machine_.keyboard().advanceTo(readAt);
  EXPECT_FALSE(machine_.keyboard().isHeld(keys::enter));
  machine_.keyboard().advanceTo(readAt + second);
  EXPECT_TRUE(machine_.keyboard().isHeld(keys::enter));
}

TEST_F(DesktopHostTest, FarBehindVirtualTimeJumpsToRealTime) {
  host_ = std::make_unique<host::desktop::DesktopHost>(
      *window, host::desktop::monotonicNow() - 10 * second, nullptr);
  host_->sync(machine_, cycle_);
  EXPECT_GE(machine_.now(), 10 * second);
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheGame) {
  host_ =
      std::make_unique<host::desktop::DesktopHost>(*window, host::desktop::monotonicNow(), nullptr);
  EXPECT_FALSE(host_->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  host_->takeEvents();
  EXPECT_TRUE(host_->quitRequested());
}

}  // namespace
