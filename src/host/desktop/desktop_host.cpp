#include "host/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <utility>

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

// How much of a wait a frame drawn in it leaves. While the game paces
// itself, the frame a tick drew is drawn as its wait starts if a refresh is
// due, a millisecond being enough to draw it in; one falling due later in
// the wait only with 8 ms left, far more than a frame has ever taken. While
// it only polls, a frame is drawn whenever one is due, and woken for only
// when its wait would end too late for it.
constexpr FrameRoom pacedFrameRoom{1'000'000, 8'000'000};
constexpr FrameRoom pollingFrameRoom{0, pollingLead};
// Waking that much before the rest of a tick is due leaves the machine
// within its lead: the tick starts without a sleep of its own.
static_assert(afterPauseMargin < pacedLead);
// While the game stands still out of sight, the host waits for the window's
// events, waking this often (in milliseconds) to take a stop signal.
constexpr int outOfSightWake = 250;
// While the settings screen stands idle, the host sleeps this long at most
// between two times it brings virtual time up to date, unless a key comes
// first.
constexpr Nanoseconds idleWake = 250'000'000;
// Meanwhile it looks this often at the controllers it cannot wait for: a
// press on the settings screen shows within a look, and a look that finds
// nothing runs no pass. In a game the host wakes often enough for them (a
// tick reads the keys just after the host woke for it).
constexpr Nanoseconds padLook = idleWake / 4;

}  // namespace

DesktopHost::DesktopHost(Window& window, Nanoseconds origin, PaceReport* report)
    : window_(window),
      pacer_(origin),
      frames_(FrameSchedule::intervalFor(window.refreshRate()), origin),
      events_(window.displayConnection()),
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

// The device SDL reads a controller from, where it says.
const char* devicePath(SDL_GameController* controller) {
#if SDL_VERSION_ATLEAST(2, 24, 0)
  return SDL_GameControllerPath(controller);
#else
  (void)controller;
  return nullptr;
#endif
}

}  // namespace

void DesktopHost::sync(platform::Machine& machine, const cycle::Cycle& cycle) {
  takeQuit();
  follow(cycle);
  // After an idle sleep the passes it slept through run at once, the clock
  // unread: they read the same byte and show the same values, up to the
  // first key.
  if (machine.now() < runUntil_) return;
  // One reading of the clock serves the whole sync unless it sleeps: the
  // settings loop syncs thousands of times a second.
  Nanoseconds now = monotonicNow();
  if (now - lastPoll_ >= pollInterval) takeEvents();
  if (outOfSight()) {
    standStill(machine);
    now = monotonicNow();
  }
  const bool paced = pacing(cycle);
  if (frameDueHere(now, paced)) showFrame(machine);
  if (idle(machine, cycle)) {
    sleepWhileIdle();
    // The passes slept through are alike: counted at once, up to the first
    // key.
    if (session_ != nullptr) session_->repeatQuietPasses(runUntil_);
    return;
  }
  // In a pause the host sleeps through the rest of the routine too.
  afterPause_.place(cycle.next(), cycle.inPause(), machine.now(), now);
  const Nanoseconds beyond = cycle.inPause() ? afterPause_.expected(cycle.next()) : 0;
  switch (pacer_.pace(machine.now() + beyond, now, paced ? pacedLead : pollingLead)) {
    case Pace::Run:
      break;
    case Pace::Wait:
      waitUntilDue(machine, beyond, paced);
      break;
    case Pace::CatchUp:
      catchUp(machine, pacer_.virtualAt(now));
      break;
  }
  if (cycle.inPause()) afterPause_.left(monotonicNow());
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
        case SDL_WINDOWEVENT_MOVED:
          // A window manager that came (or went) since full screen was
          // carried out moves the window, framed (or not) anew.
          window_.refitFullScreen();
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
  PadDevice device(devicePath(controller));
  if (events_.watch(device.descriptor()))
    padDevices_[static_cast<std::size_t>(free - pads_.begin())] = std::move(device);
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
  const auto at = static_cast<std::size_t>(*slot);
  pads_[at] = -1;
  events_.forget(padDevices_[at].descriptor());
  padDevices_[at] = PadDevice();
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

bool DesktopHost::idle(const platform::Machine& machine, const cycle::Cycle& cycle) {
  // On the settings screen with nothing to come of the keyboard, every pass
  // reads the same byte and shows the same values ...
  const bool quiet =
      cycle.next() == game::Routine::SettingsPass && !cycle.inPause() && machine.keyboard().quiet();
  if (!quiet) {
    quietSince_ = -1;
    return false;
  }
  if (quietSince_ < 0) quietSince_ = machine.now();
  // ... once a frame taken since has shown the screen as it stays.
  return shownAt_ > quietSince_;
}

void DesktopHost::sleepWhileIdle() {
  const Nanoseconds end = monotonicNow() + idleWake;
  while (true) {
    // Each wait asks SDL for events first, which reads the controllers.
    const Nanoseconds until = padsToLookAt() ? std::min(end, monotonicNow() + padLook) : end;
    if (events_.until(until)) {
      takeEvents();
      break;
    }
    if (until >= end || takeQuit()) break;
  }
  runUntil_ = pacer_.virtualAt(monotonicNow());
}

bool DesktopHost::padsToLookAt() const {
  for (std::size_t slot = 0; slot < pads_.size(); ++slot) {
    if (pads_[slot] >= 0 && !events_.watches(padDevices_[slot].descriptor())) return true;
  }
  return false;
}

bool DesktopHost::frameDueHere(Nanoseconds now, bool paced) const {
  // While the game paces itself its frames are drawn in its waits, where
  // they cost it no time; between two steps only one a whole refresh
  // overdue, when the machine runs behind and does not wait.
  if (paced) return now >= frames_.next() + frames_.interval();
  return frames_.due(now);
}

void DesktopHost::waitUntilDue(platform::Machine& machine, Nanoseconds beyond, bool paced) {
  const FrameRoom room = paced ? pacedFrameRoom : pollingFrameRoom;
  // At the wait's start, and when it woke for a frame, the frame is drawn
  // with the room of a wait's start.
  bool atStart = true;
  while (!takeQuit()) {
    // Due anew each time round: a switch to or from full screen moves it.
    const Nanoseconds due = pacer_.realAt(machine.now() + beyond);
    const Nanoseconds now = monotonicNow();
    if (now >= due) return;
    // A frame is drawn only when the machine has run since the last one:
    // while it stands still in a wait, its screen does too.
    std::optional<Nanoseconds> frameAt;
    if (machine.now() != shownAt_) {
      frameAt = frameInWait(now, due, frames_.next(), frames_.interval(), atStart, room);
    }
    if (frameAt && *frameAt <= now) {
      showFrame(machine);
      atStart = false;
      continue;
    }
    const Nanoseconds until = frameAt.value_or(due);
    // An event wakes the host at once, so that a key is stamped with its
    // arrival.
    const bool event = events_.until(until);
    if (event) takeEvents();
    atStart = !event && frameAt.has_value();
  }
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

bool DesktopHost::somethingToShow(const platform::Machine& machine) const {
  return machine.now() != shownAt_ || window_.needsDrawing();
}

void DesktopHost::showFrameIfDue(const platform::Machine& machine) {
  if (somethingToShow(machine) && frames_.due(monotonicNow())) showFrame(machine);
}

Nanoseconds DesktopHost::nextWake(const platform::Machine& machine,
                                  std::optional<Nanoseconds> runGoesOn, Nanoseconds latest) const {
  const Nanoseconds wake = somethingToShow(machine) ? frames_.next() : latest;
  return runGoesOn ? std::min(wake, *runGoesOn) : wake;
}

void DesktopHost::waitForEventsUntil(Nanoseconds until) {
  const bool event = events_.until(until);
  if (event || monotonicNow() - lastPoll_ >= pollInterval) takeEvents();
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
