#include "host/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>

#include "game/routine.h"
#include "host/desktop/key_taker.h"
#include "host/desktop/pace_report.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/stop_signals.h"
#include "host/desktop/window.h"
#include "host/key_table.h"
#include "run/live_run.h"

namespace host::desktop {
namespace {

// Sleeps longer than this wait for events, in whole milliseconds, and leave
// the last millisecond or so before their instant to a precise sleep.
constexpr Nanoseconds eventWaitAfter = 5'000'000;
constexpr Nanoseconds eventWaitMargin = 1'000'000;
// A frame due less than this before the machine is handled with it, one
// wake-up serving both: while the game paces itself, only just before
// (each of its frames counts); while it only polls, within its lead.
constexpr Nanoseconds pacedFrameMerge = 1'000'000;
constexpr Nanoseconds pollingFrameMerge = pollingLead;
// While the game stands still out of sight, the host waits for the window's
// events, waking this often (in milliseconds) to take a stop signal.
constexpr int outOfSightWake = 250;

}  // namespace

DesktopHost::DesktopHost(Window& window, Nanoseconds origin, PaceReport* report)
    : window_(window),
      pacer_(origin),
      frames_(FrameSchedule::intervalFor(window.refreshRate()), origin),
      report_(report),
      lastPoll_(origin - pollInterval) {
  // Controllers plugged in already arrive as events, like the ones plugged
  // in later. Without gamepad support the game is played at the keyboard.
  padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

DesktopHost::~DesktopHost() {
  if (!padsOpen_) return;
  for (const int instance : pads_) {
    if (instance >= 0) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(instance));
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DesktopHost::takeQuit() {
  if (stopSignalled()) quit_ = true;
  return quit_;
}

void DesktopHost::rebase(const platform::Machine& machine) {
  pacer_.rebase(machine.now(), monotonicNow());
}

namespace {

// Whether the game paces itself with busy waits just now (the ticks, the
// wipe) rather than only polling the keyboard (the settings loop).
bool pacing(const cycle::Cycle& cycle) { return cycle.inPause() || cycle::hasPause(cycle.next()); }

// The control of the game a controller's button is, if any.
std::optional<PadControl> padControl(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::DpadRight;
    case SDL_CONTROLLER_BUTTON_A:
      return PadControl::South;
    case SDL_CONTROLLER_BUTTON_START:
      return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadControl::Back;
    default:
      return std::nullopt;
  }
}

// An axis position of SDL's as a fraction of the stick's travel.
float stickFraction(int value) {
  return std::clamp(static_cast<float>(value) / 32767.0F, -1.0F, 1.0F);
}

int playerNumber(PadSlot slot) { return slot == PadSlot::Player1 ? 1 : 2; }

}  // namespace

void DesktopHost::sync(platform::Machine& machine, const cycle::Cycle& cycle) {
  takeQuit();
  follow(cycle);
  // One reading of the clock serves the whole sync unless it sleeps: the
  // settings loop syncs thousands of times a second.
  Nanoseconds now = monotonicNow();
  if (now - lastPoll_ >= pollInterval) takeEvents();
  if (outOfSight()) {
    standStill(machine);
    now = monotonicNow();
  }
  if (frames_.due(now)) showFrame(machine);
  const bool paced = pacing(cycle);
  switch (pacer_.pace(machine.now(), now, paced ? pacedLead : pollingLead)) {
    case Pace::Run:
      break;
    case Pace::Wait:
      waitUntilDue(machine, paced);
      break;
    case Pace::CatchUp:
      catchUp(machine, pacer_.virtualAt(now));
      break;
  }
  if (report_ != nullptr) report_->syncLeft(monotonicNow(), pacer_.realAt(machine.now()));
}

void DesktopHost::catchUp(platform::Machine& machine, Nanoseconds to) {
  if (playback_) {
    rebase(machine);
  } else if (session_ != nullptr) {
    session_->requestSkip(to);
  } else {
    machine.clock().skipTo(to);
  }
}

void DesktopHost::takeEvents() {
  const Nanoseconds arrival = monotonicNow();
  lastPoll_ = arrival;
  if (session_ != nullptr) session_->newBatch();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handleEvent(event, arrival);
}

void DesktopHost::handleEvent(const SDL_Event& event, Nanoseconds arrival) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      // The machine repeats held keys itself; the desktop's repeats are not
      // passed on.
      if (event.key.repeat == 0) handleKey(event.key.keysym.scancode, true, arrival);
      break;
    case SDL_KEYUP:
      handleKey(event.key.keysym.scancode, false, arrival);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      padAdded(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(event.cdevice.which, arrival);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::optional<PadSlot> slot = slotOf(event.cbutton.which);
      const std::optional<PadControl> control = padControl(event.cbutton.button);
      if (slot && control) {
        const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
        deliverPadKeys(padKeys_.button(*slot, *control, pressed, screen()), arrival);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const std::optional<PadSlot> slot = slotOf(event.caxis.which);
      const bool x = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      if (slot && (x || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        deliverPadKeys(padKeys_.stick(*slot, x ? PadAxis::X : PadAxis::Y,
                                      stickFraction(event.caxis.value), screen()),
                       arrival);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      pointer_.moved(arrival);
      window_.showPointer(true);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The window lost the keyboard: no key it will not hear go up
          // stays down. Out of sight, they go up where the game stands.
          if (!outOfSight()) {
            if (session_ != nullptr) session_->releaseHeldKeys(pacer_.virtualAt(arrival));
            if (keys_ != nullptr) keys_->releaseHeldKeys(arrival);
            // The controllers are not heard either: what they hold now
            // counts as new once the window is back.
            padKeys_ = PadKeys();
          }
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          frames_ = FrameSchedule(FrameSchedule::intervalFor(window_.refreshRate()), arrival);
          window_.invalidate();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          hidden_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          window_.invalidate();
          break;
        case SDL_WINDOWEVENT_SHOWN:
          hidden_ = false;
          window_.invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A window drawn on or given the keyboard is in sight, whatever
          // the desktop said before (not every one says when a minimised
          // window comes back).
          minimised_ = hidden_ = false;
          window_.invalidate();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          window_.invalidate();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void DesktopHost::handleKey(int scancode, bool pressed, Nanoseconds arrival) {
  // F11 belongs to the desktop: it toggles full-screen and never reaches the
  // game.
  if (scancode == SDL_SCANCODE_F11) {
    if (pressed) switchFullScreen();
    return;
  }
  const std::optional<platform::Key> key = keyForUsage(scancode);
  if (key) deliverKey(*key, pressed, arrival);
}

void DesktopHost::deliverKey(platform::Key key, bool pressed, Nanoseconds arrival) {
  // A replay plays its own keys; a game out of sight takes none.
  if (outOfSight()) return;
  if (keys_ != nullptr) {
    keys_->keyChanged(key, pressed, arrival);
    return;
  }
  if (session_ == nullptr) return;
  const run::KeyAction action = pressed ? run::KeyAction::Press : run::KeyAction::Release;
  const bool delivered = session_->deliverKey(key, action, pacer_.virtualAt(arrival)).has_value();
  if (delivered && pressed && report_ != nullptr) report_->keyPressed(key.code, arrival);
}

void DesktopHost::deliverPadKeys(const std::vector<PadKeyEvent>& events, Nanoseconds arrival) {
  for (const PadKeyEvent& event : events) deliverKey(event.key, event.pressed, arrival);
}

std::optional<PadSlot> DesktopHost::slotOf(int instance) const {
  const auto* found = std::ranges::find(pads_, instance);
  if (instance < 0 || found == pads_.end()) return std::nullopt;
  return static_cast<PadSlot>(found - pads_.begin());
}

void DesktopHost::padAdded(int deviceIndex) {
  // SDL may tell of a controller twice (one plugged in while the host
  // opened); a third controller waits unplayed.
  const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || slotOf(instance)) return;
  auto* const free = std::ranges::find(pads_, -1);
  if (free == pads_.end()) return;
  SDL_GameController* const controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  *free = instance;
  if (padNews_ != nullptr) {
    const char* name = SDL_GameControllerName(controller);
    *padNews_ << "kiemura: controller \"" << (name != nullptr ? name : "unnamed")
              << "\" plays for player " << playerNumber(*slotOf(instance)) << '\n';
  }
}

void DesktopHost::padRemoved(int instance, Nanoseconds arrival) {
  const std::optional<PadSlot> slot = slotOf(instance);
  if (!slot) return;
  // Whatever it held goes up: a key of a controller gone could never be let
  // go.
  deliverPadKeys(padKeys_.disconnect(*slot), arrival);
  SDL_GameController* const controller = SDL_GameControllerFromInstanceID(instance);
  if (padNews_ != nullptr) {
    const char* name = controller != nullptr ? SDL_GameControllerName(controller) : nullptr;
    *padNews_ << "kiemura: controller \"" << (name != nullptr ? name : "unnamed") << "\" of player "
              << playerNumber(*slot) << " is gone\n";
  }
  if (controller != nullptr) SDL_GameControllerClose(controller);
  pads_[static_cast<std::size_t>(*slot)] = -1;
}

void DesktopHost::switchFullScreen() {
  const Nanoseconds start = monotonicNow();
  window_.toggleFullScreen();
  // A window manager may take a tick's time to carry the switch out, and
  // the first frame after it draws the whole window anew: the game stands
  // still meanwhile, and its schedule goes on from where it stood, so that
  // no tick is late for the switch.
  standStillSince(start);
  // The window at its new size is drawn at once.
  frames_ = FrameSchedule(frames_.interval(), monotonicNow());
  redrawAfterSwitch_ = true;
}

void DesktopHost::standStillSince(Nanoseconds start) {
  pacer_.rebase(pacer_.virtualAt(start), monotonicNow());
}

void DesktopHost::waitUntilDue(platform::Machine& machine, bool paced) {
  while (!takeQuit()) {
    // Due anew each time round: a switch to or from full screen moves it.
    const Nanoseconds due = pacer_.realAt(machine.now());
    const Nanoseconds now = monotonicNow();
    if (now >= due) return;
    const Nanoseconds merge = paced ? pacedFrameMerge : pollingFrameMerge;
    const Nanoseconds until = frames_.next() < due - merge ? frames_.next() : due;
    // While the game paces itself, a key wakes the host at once, so that it
    // is stamped with its arrival; while it only polls, a sleep is short
    // and the key waits for its end.
    bool keyArrived = false;
    if (paced) {
      keyArrived = waitForEvents(until);
    } else {
      sleepUntil(until);
    }
    if (keyArrived || monotonicNow() - lastPoll_ >= pollInterval) takeEvents();
    if (frames_.due(monotonicNow())) showFrame(machine);
  }
}

bool DesktopHost::waitForEvents(Nanoseconds until) {
  // SDL waits in whole milliseconds: the last stretch is a precise sleep.
  const Nanoseconds left = until - monotonicNow();
  if (left > eventWaitAfter) {
    const int milliseconds = static_cast<int>((left - eventWaitMargin) / 1'000'000);
    if (SDL_WaitEventTimeout(nullptr, milliseconds) != 0) return true;
  }
  sleepUntil(until);
  return false;
}

void DesktopHost::standStill(platform::Machine& machine) {
  if (session_ != nullptr) session_->releaseHeldKeys(machine.now());
  padKeys_ = PadKeys();
  while (outOfSight() && !takeQuit()) {
    SDL_WaitEventTimeout(nullptr, outOfSightWake);
    takeEvents();
  }
  const Nanoseconds now = monotonicNow();
  pacer_.rebase(machine.now(), now);
  frames_ = FrameSchedule(frames_.interval(), now);
  lastPoll_ = now;
  window_.invalidate();
}

void DesktopHost::follow(const cycle::Cycle& cycle) { gameRuns_ = game::inGame(cycle.next()); }

void DesktopHost::showFrameIfDue(const platform::Machine& machine) {
  if (frames_.due(monotonicNow())) showFrame(machine);
}

void DesktopHost::waitForEventsUntil(Nanoseconds until) {
  if (waitForEvents(until) || monotonicNow() - lastPoll_ >= pollInterval) takeEvents();
}

void DesktopHost::showFrame(const platform::Machine& machine) {
  const Nanoseconds start = monotonicNow();
  // Every operation of the machine costs virtual time: while it stands
  // still (a tick's wait), the screen does too.
  const bool presented = window_.show(machine.screen(), machine.now() == shownAt_);
  shownAt_ = machine.now();
  if (presented && redrawAfterSwitch_) {
    redrawAfterSwitch_ = false;
    standStillSince(start);
  }
  const Nanoseconds end = monotonicNow();
  window_.showPointer(pointer_.shown(gameRuns_, window_.fullScreen(), end));
  frames_.advance(end);
  if (presented && report_ != nullptr) report_->framePresented(end, end - start);
}

}  // namespace host::desktop
