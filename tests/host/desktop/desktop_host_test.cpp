// The desktop host's handling of window events, under SDL's dummy video
// driver: which key events reach the emulated keyboard, and how.

#include "host/desktop/desktop_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/pointer_sight.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/window.h"
#include "platform/machine.h"
#include "run/live_run.h"

namespace {

using host::desktop::Nanoseconds;
using platform::Key;
namespace keys = platform::keys;

constexpr Nanoseconds second = 1'000'000'000;

// What the window's event queue gets.
struct Event {
  // Repeat travels as a key-down with SDL's repeat flag set, so only that flag tells it from Down.
  // A Window event uses windowEvent and ignores scancode; the key kinds do the reverse.
  enum Kind { Down, Repeat, Up, Window } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_WindowEventID windowEvent = SDL_WINDOWEVENT_NONE;
};

constexpr Event focusLost{Event::Window, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST};

// SDL copies the event into its queue, so the local may go out of scope. Fields not set here stay
// zero. OutOfSight also calls this from a second thread, which SDL_PushEvent allows.
void push(const Event& e) {
  SDL_Event event{};
  if (e.kind == Event::Window) {
    event.type = SDL_WINDOWEVENT;
    event.window.event = e.windowEvent;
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
  // Runs once for each suite built on this fixture, the parameterised ones included. They share
  // the one static pointer, which works because suites run one after another and each teardown
  // sets it back to null.
  static void SetUpTestSuite() {
    // Must come before the window is opened, since SDL reads the variable when video starts. The
    // last argument overrides a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // The raw pointer takes over ownership until TearDownTestSuite deletes it. If opening fails it
    // is null, and SetUp skips each test.
    window = host::desktop::Window::open({.fullScreen = false, .scale = 1}, error).release();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (window == nullptr) GTEST_SKIP() << "no SDL video, not even the dummy driver";
    // The queue outlives a single test, so events left from opening the window or from an earlier
    // test would otherwise reach this test's host.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Feeds the events through a fresh host and lets the keyboard take them.
  platform::Keyboard& feed(const std::vector<Event>& events, Nanoseconds behind = 0) {
    // The second argument is the real instant that matches virtual time 0. Moving it back by
    // behind makes that much virtual time already due.
    host_ = std::make_unique<host::desktop::DesktopHost>(
        *window, host::desktop::monotonicNow() - behind, nullptr);
    host_->feedSession(&session_);
    for (const Event& e : events) push(e);
    host_->takeEvents();
    // Keys are stamped with the host's virtual time, a little past behind because real time runs
    // on during the test. The extra second puts the keyboard safely beyond those stamps.
    machine_.keyboard().advanceTo(machine_.now() + behind + second);
    return machine_.keyboard();
  }

  static host::desktop::Window* window;
  run::RunState state_;
  game::Record& record_ = state_.record;
  platform::Machine& machine_ = state_.machine;
  cycle::Cycle& cycle_ = state_.cycle;
  run::LiveRun session_{state_, nullptr, nullptr};
  // Declared last so that it is destroyed first, while the session and machine it was given still
  // exist.
  std::unique_ptr<host::desktop::DesktopHost> host_;
};

host::desktop::Window* DesktopHostTest::window = nullptr;

struct KeyCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Key> held;    // keys down afterwards
  // A press leaves the key's code, a release the code plus 128, and 0 means that nothing arrived.
  // For A that is 30, then 158.
  std::uint8_t latestByte;  // the port's byte afterwards
};

class KeyEvents : public DesktopHostTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEvents, ReachTheKeyboardAsThePcWouldSeeThem) {
  const KeyCase& c = GetParam();
  const platform::Keyboard& keyboard = feed(c.events);
  // Only these keys are looked at, so a case that holds another key needs it added here. Left and
  // keypad 4 share code 75 and differ only in the extended flag, so checking both shows that the
  // flag came through.
  for (const Key key : {keys::up, keys::left, keys::keypad4, keys::a, keys::enter, keys::esc}) {
    const bool expected = std::ranges::find(c.held, key) != c.held.end();
    EXPECT_EQ(keyboard.isHeld(key), expected)
        << "code " << int{key.code} << (key.extended ? " extended" : "");
  }
  EXPECT_EQ(keyboard.latestByte(), c.latestByte);
}

// The last byte also shows order. On losing focus with A and Left held, 75 + 128 = 203 means
// Left's release came after A's 158. In the repeat case a counted repeat would leave 75 and Left
// held instead of 203.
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
        KeyCase{"LosingFocusReleasesEveryHeldKey",
                {{Event::Down, SDL_SCANCODE_A}, {Event::Down, SDL_SCANCODE_LEFT}, focusLost},
                {},
                75 + 128},
        KeyCase{"KeysPressedAfterFocusReturnsAreHeld",
                {{Event::Down, SDL_SCANCODE_A}, focusLost, {Event::Down, SDL_SCANCODE_ESCAPE}},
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
  // Applies only what is stamped up to the port read. Enter, taken later, must still be pending
  // here and appear only after the next advance.
  machine_.keyboard().advanceTo(readAt);
  EXPECT_FALSE(machine_.keyboard().isHeld(keys::enter));
  machine_.keyboard().advanceTo(readAt + second);
  EXPECT_TRUE(machine_.keyboard().isHeld(keys::enter));
}

// With the origin ten seconds back, a machine near virtual time 0 is too far behind to catch up by
// running, so one sync has to skip the gap.
TEST_F(DesktopHostTest, FarBehindVirtualTimeJumpsToRealTime) {
  host_ = std::make_unique<host::desktop::DesktopHost>(
      *window, host::desktop::monotonicNow() - 10 * second, nullptr);
  host_->sync(machine_, cycle_);
  EXPECT_GE(machine_.now(), 10 * second);
}

// How a window goes out of sight and comes back.
struct SightCase {
  const char* name;
  SDL_WindowEventID away;
  SDL_WindowEventID back;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SightCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const SightCase& c, std::ostream* out) { *out << c.name; }

class OutOfSight : public DesktopHostTest, public testing::WithParamInterface<SightCase> {};

TEST_P(OutOfSight, TheGameStandsStillWithNoKeyHeldAndGoesOnWhereItStood) {
  host_ =
      std::make_unique<host::desktop::DesktopHost>(*window, host::desktop::monotonicNow(), nullptr);
  host_->feedSession(&session_);
  push({Event::Down, SDL_SCANCODE_LEFT});
  push({Event::Window, SDL_SCANCODE_UNKNOWN, GetParam().away});
  // A key pressed at a window out of sight is not the game's.
  push({Event::Down, SDL_SCANCODE_RETURN});
  // Back after longer than the host would let virtual time fall behind.
  std::thread desktop([back = GetParam().back] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push({Event::Window, SDL_SCANCODE_UNKNOWN, back});
  });
  // Blocks while the window is out of sight, which is why the event that brings it back has to
  // come from another thread.
  host_->sync(machine_, cycle_);
  // A std::thread destroyed while still joinable ends the program.
  desktop.join();
  EXPECT_FALSE(host_->outOfSight());
  const Nanoseconds stood = machine_.now();
  machine_.keyboard().advanceTo(stood);
  EXPECT_FALSE(machine_.keyboard().isHeld(keys::left));
  EXPECT_FALSE(machine_.keyboard().isHeld(keys::enter));
  // No jump of virtual time over the time away.
  session_.advance();
  EXPECT_LT(machine_.now() - stood, host::catchUpAfter);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopHost, OutOfSight,
    testing::Values(SightCase{"Hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                    SightCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                    SightCase{"MinimisedThenGivenTheKeyboard", SDL_WINDOWEVENT_MINIMIZED,
                              SDL_WINDOWEVENT_FOCUS_GAINED}),
    [](const testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

struct PointerCase {
  bool gameRuns;
  bool fullScreen;
  // Otherwise the age of the last movement, so 0 means it moved just now.
  Nanoseconds sinceMoved;  // -1: never moved
  bool shown;
};

class PointerSightCase : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerSightCase, HiddenInAGameOrFullScreenUntilTheMouseMoves) {
  const PointerCase& c = GetParam();
  constexpr Nanoseconds now = 100 * second;
  host::desktop::PointerSight pointer;
  // For -1 the call is left out, which tests the state of a pointer that has seen no movement.
  if (c.sinceMoved >= 0) pointer.moved(now - c.sinceMoved);
  EXPECT_EQ(pointer.shown(c.gameRuns, c.fullScreen, now), c.shown);
}

// The limit is exclusive: at rest - 1 the pointer still shows, at rest it is hidden. Windowed and
// outside a game it stays visible even then.
constexpr Nanoseconds rest = host::desktop::pointerRest;

INSTANTIATE_TEST_SUITE_P(
    DesktopHost, PointerSightCase,
    testing::Values(PointerCase{false, false, -1, true}, PointerCase{true, false, -1, false},
                    PointerCase{false, true, -1, false}, PointerCase{true, false, 0, true},
                    PointerCase{true, true, rest - 1, true}, PointerCase{true, false, rest, false},
                    PointerCase{false, true, rest, false}, PointerCase{false, false, rest, true}));

TEST_F(DesktopHostTest, ThePointerHidesWhenAGameStartsAndShowsWhenTheMouseMoves) {
  // Enter starts a game from the settings screen; the loop then steps until a tick is next, so the
  // host finds a game already under way.
  session_.deliverKey(keys::enter, run::KeyAction::Press, 0);
  while (cycle_.next() != game::Routine::Tick) session_.step();
  // Virtual time due now; the first frame is due at once.
  host_ = std::make_unique<host::desktop::DesktopHost>(
      *window, host::desktop::monotonicNow() - machine_.now(), nullptr);
  host_->feedSession(&session_);
  host_->sync(machine_, cycle_);
  // SDL_QUERY reads the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&motion);
  host_->takeEvents();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheGame) {
  host_ =
      std::make_unique<host::desktop::DesktopHost>(*window, host::desktop::monotonicNow(), nullptr);
  EXPECT_FALSE(host_->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Pushing the event only queues it; the request is noticed when the host takes its events.
  host_->takeEvents();
  EXPECT_TRUE(host_->quitRequested());
}

}  // namespace
