// Gamepads at the desktop host, through SDL's virtual controllers under the
// dummy video driver: which key events their buttons and sticks become, at
// which stamps, which controller plays for which player as they come and
// go, and a game played with one that replays exactly.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/recorder.h"
#include "host/desktop/window.h"
#include "platform/machine.h"
#include "run/checkpoints.h"
#include "run/live_run.h"
#include "run/script.h"
#include "run/script_run.h"
#include "test_time.h"

namespace {

using host::desktop::Nanoseconds;
using platform::Key;
using run::KeyAction;
using run::KeyEvent;
namespace keys = platform::keys;

// A controller plugged in for the length of a test.
class VirtualPad {
 public:
  VirtualPad()
      : device_(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0)),
        instance_(SDL_JoystickGetDeviceInstanceID(device_)),
        joystick_(SDL_JoystickOpen(device_)) {}
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // The device index of a virtual joystick is that of its instance now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int device_;
  SDL_JoystickID instance_;
  SDL_Joystick* joystick_;
};

// Every key event the keyboard got, as a recording has them.
class KeyLog final : public run::RunLog {
 public:
  void keyEvent(const KeyEvent& event) override { events.push_back(event); }
  void skipped(const run::ClockSkip&) override {}
  void stepped(const cycle::Step&, platform::Machine&) override {}
  void finish(platform::Nanoseconds) override {}
  std::vector<KeyEvent> events;
};

class DesktopPadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the keyboard, and SDL keeps a
    // controller's events from a window that does not.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    window = host::desktop::Window::open({.fullScreen = false, .scale = 1}, error).release();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (window == nullptr) GTEST_SKIP() << "no SDL video, not even the dummy driver";
    origin_ = host::desktop::monotonicNow();
    host_ = std::make_unique<host::desktop::DesktopHost>(*window, origin_, nullptr);
    host_->feedSession(&session_);
    host_->tellPads(news_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { host_.reset(); }

  // Takes what the controllers did since the last time; the virtual time
  // of the host just before and just after.
  std::pair<Nanoseconds, Nanoseconds> take() {
    const Nanoseconds before = host::desktop::monotonicNow() - origin_;
    host_->takeEvents();
    return {before, host::desktop::monotonicNow() - origin_};
  }
  std::vector<KeyEvent> takeKeys() {
    log_.events.clear();
    take();
    return log_.events;
  }

  static host::desktop::Window* window;
  run::RunState state_;
  KeyLog log_;
  run::LiveRun session_{state_, &log_, nullptr};
  Nanoseconds origin_ = 0;
  std::ostringstream news_;
  std::unique_ptr<host::desktop::DesktopHost> host_;
};

host::desktop::Window* DesktopPadTest::window = nullptr;

// What the events did, in no particular order: SDL reports the changes of
// one update in an order of its own.
using Actions = std::multiset<std::tuple<KeyAction, int, bool>>;

Actions actions(const std::vector<KeyEvent>& events) {
  Actions out;
  for (const KeyEvent& e : events) out.emplace(e.action, e.key.code, e.key.extended);
  return out;
}

Actions actions(std::initializer_list<std::pair<KeyAction, Key>> events) {
  Actions out;
  for (const auto& [action, key] : events) out.emplace(action, key.code, key.extended);
  return out;
}

constexpr KeyAction press = KeyAction::Press;
constexpr KeyAction release = KeyAction::Release;

TEST_F(DesktopPadTest, ButtonsAndTheStickBecomeKeysStampedWhenTheHostTookThem) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  take();
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  log_.events.clear();
  const auto [before, after] = take();
  // The settings screen: the stick down is the Down arrow.
  EXPECT_EQ(actions(log_.events), actions({{press, keys::down}, {press, keys::enter}}));
  for (const KeyEvent& e : log_.events) {
    EXPECT_GE(e.at, before);
    EXPECT_LE(e.at, after);
  }
  // Within the dead zone's hysteresis the stick stays down; at rest it
  // lets go.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);
  EXPECT_TRUE(takeKeys().empty());
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pad.button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(actions(takeKeys()), actions({{release, keys::down}, {release, keys::enter}}));
  // Buttons the game does not use send nothing.
  pad.button(SDL_CONTROLLER_BUTTON_Y, true);
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  EXPECT_TRUE(takeKeys().empty());
  state_.machine.keyboard().advanceTo(after + 1000 * ms);
  EXPECT_FALSE(state_.machine.keyboard().isHeld(keys::down));
  EXPECT_FALSE(state_.machine.keyboard().isHeld(keys::enter));
}

TEST_F(DesktopPadTest, InAGameEachControllerSteersItsOwnWorm) {
  // A game under way, and a host that finds it there.
  host_.reset();
  session_.deliverKey(keys::enter, KeyAction::Press, 0);
  while (state_.cycle.next() != game::Routine::Tick) session_.step();
  origin_ = host::desktop::monotonicNow() - state_.machine.now();
  host_ = std::make_unique<host::desktop::DesktopHost>(*window, origin_, nullptr);
  host_->feedSession(&session_);
  host_->tellPads(news_);
  VirtualPad first;
  VirtualPad second;
  ASSERT_TRUE(first.plugged() && second.plugged()) << SDL_GetError();
  take();
  EXPECT_EQ(news_.str(),
            "kiemura: controller \"Virtual Controller\" plays for player 1\n"
            "kiemura: controller \"Virtual Controller\" plays for player 2\n");
  host_->sync(state_.machine, state_.cycle);

  first.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  first.button(SDL_CONTROLLER_BUTTON_A, true);
  second.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  second.button(SDL_CONTROLLER_BUTTON_A, true);
  // Up and down on the stick steer nothing in a game.
  second.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(actions(takeKeys()),
            actions({{press, keys::left}, {press, keys::up}, {press, keys::d}}));
}

TEST_F(DesktopPadTest, AControllerUnpluggedLetsGoOfItsKeysAndFreesItsPlayer) {
  auto first = std::make_unique<VirtualPad>();
  VirtualPad second;
  ASSERT_TRUE(first->plugged() && second.plugged()) << SDL_GetError();
  take();
  first->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  first->button(SDL_CONTROLLER_BUTTON_BACK, true);
  second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  take();
  first->unplug();
  const std::vector<KeyEvent> released = takeKeys();
  EXPECT_EQ(actions(released), actions({{release, keys::right}, {release, keys::esc}}));
  // Plugged in now, a controller plays for the player that is free.
  news_.str("");
  VirtualPad third;
  ASSERT_TRUE(third.plugged()) << SDL_GetError();
  take();
  EXPECT_EQ(news_.str(), "kiemura: controller \"Virtual Controller\" plays for player 1\n");
  // The other controller still holds Up.
  state_.machine.keyboard().advanceTo(host::desktop::monotonicNow() - origin_ + 1000 * ms);
  EXPECT_TRUE(state_.machine.keyboard().isHeld(keys::up));
  EXPECT_FALSE(state_.machine.keyboard().isHeld(keys::right));
  EXPECT_FALSE(state_.machine.keyboard().isHeld(keys::esc));
}

TEST_F(DesktopPadTest, AfterTheWindowLosesTheKeyboardAHeldStickCountsAnew) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  take();
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
  EXPECT_EQ(actions(takeKeys()), actions({{press, keys::left}}));
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focusLost);
  EXPECT_EQ(actions(takeKeys()), actions({{release, keys::left}}));
  // Still held when the window is back: the stick's next move presses it.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -31000);
  EXPECT_EQ(actions(takeKeys()), actions({{press, keys::left}}));
}

// A change of the controller at a virtual time of the game.
struct PadMove {
  Nanoseconds at;
  SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
  bool down = false;
  Sint16 stickX = 0;  // the stick's position, for a move without a button
};

TEST_F(DesktopPadTest, AGamePlayedWithAControllerReplaysToTheSameCheckpoints) {
  // Start a game, steer with the stick and the D-pad, boost, and end it
  // with Back; the run stops after the wipe has begun.
  const std::vector<PadMove> plan{
      {300 * ms, SDL_CONTROLLER_BUTTON_START, true},
      {400 * ms, SDL_CONTROLLER_BUTTON_START, false},
      {900 * ms, SDL_CONTROLLER_BUTTON_INVALID, false, -32000},
      {1200 * ms, SDL_CONTROLLER_BUTTON_INVALID, false, 0},
      {1300 * ms, SDL_CONTROLLER_BUTTON_A, true},
      {1400 * ms, SDL_CONTROLLER_BUTTON_A, false},
      {1500 * ms, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true},
      {1700 * ms, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false},
      {1900 * ms, SDL_CONTROLLER_BUTTON_BACK, true},
      {2000 * ms, SDL_CONTROLLER_BUTTON_BACK, false},
  };
  host_.reset();
  std::ostringstream replay;
  std::ostringstream liveCheckpoints;
  host::desktop::Recorder recorder(replay, platform::noonHundredths, [](std::string_view) {});
  run::CheckpointWriter checkpointWriter(liveCheckpoints);
  run::RunState state(platform::noonHundredths);
  run::LiveRun session(state, &recorder, &checkpointWriter);
  host::desktop::DesktopHost host(*window, host::desktop::monotonicNow(), nullptr);
  host.feedSession(&session);
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  std::size_t next = 0;
  while (!state.cycle.ended() && !(state.machine.now() >= 2600 * ms && session.mayStopHere())) {
    // A move is taken before the next is made, as the host's looks at a
    // controller take a player's: while the settings screen stands idle the
    // machine runs the passes slept through at once, and two moves made
    // between two looks would be one.
    if (next < plan.size() && state.machine.now() >= plan[next].at) {
      const PadMove& move = plan[next++];
      if (move.button != SDL_CONTROLLER_BUTTON_INVALID) {
        pad.button(move.button, move.down);
      } else {
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, move.stickX);
      }
      host.takeEvents();
    }
    host.sync(state.machine, state.cycle);
    session.advance();
  }
  session.finish();

  // The controller reached the game as keys, and the replay has only keys.
  const run::Script script = run::parseScript(replay.str(), "replay");
  Actions pressed;
  for (const KeyEvent& e : script.keyEvents) {
    if (e.action == press) pressed.emplace(e.action, e.key.code, e.key.extended);
  }
  EXPECT_EQ(pressed, actions({{press, keys::enter},
                              {press, keys::left},
                              {press, keys::up},
                              {press, keys::right},
                              {press, keys::esc}}));
  EXPECT_NE(liveCheckpoints.str().find("\"end\":\"esc\""), std::string::npos)
      << liveCheckpoints.str();

  std::ostringstream replayed;
  run::ScriptRun run(script);
  run::CheckpointWriter writer(replayed);
  run.addObserver(writer);
  const run::RunResult result = run.run();
  writer.finish(run.record(), run.machine(), result.outcome == run::Outcome::ProgramEnded);
  EXPECT_EQ(replayed.str(), liveCheckpoints.str());
}

}  // namespace
