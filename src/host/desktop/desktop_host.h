#pragma once
// The desktop host: drives the emulated PC from a real window, the real
// keyboard, the gamepads plugged in and real time. It sleeps until real
// time reaches the machine's virtual time, waking at once for the window's
// events, so that the game's busy waits cost no CPU, and shows a frame when
// a display refresh is due and the screen has something new: while the game
// paces itself, in its waits (the frame a tick drew as the tick's wait
// starts), so that one sleep a tick serves and drawing makes no tick late.
// While the settings screen stands idle (no key held, none to come) it
// sleeps until a key arrives, waking a few times a second to bring virtual
// time up to date at once: the same passes run, with the same results, and
// a key takes effect at its stamp.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "cycle/cycle.h"
#include "host/desktop/after_pause.h"
#include "host/desktop/event_wait.h"
#include "host/desktop/frame_schedule.h"
#include "host/desktop/pad_device.h"
#include "host/desktop/pointer_sight.h"
#include "host/pacer.h"
#include "host/pad_table.h"
#include "platform/machine.h"

union SDL_Event;

namespace run {
class LiveRun;
}

namespace host::desktop {

class Window;
class PaceReport;
class KeyTaker;

using host::Nanoseconds;

// How far virtual time may run ahead of real time before the host sleeps.
// While the game paces itself with busy waits (the ticks, the wipe), every
// step keeps close to its time, so that a tick samples the keyboard when it
// is due:
inline constexpr Nanoseconds pacedLead = 500'000;
// while it only polls (the settings loop, thousands of port reads a second),
// several milliseconds, so that it sleeps about a hundred times a second
// rather than once a read.
inline constexpr Nanoseconds pollingLead = 8'000'000;

// How often the window's events are taken while the machine runs without
// sleeping (SDL reads the controllers only then).
inline constexpr Nanoseconds pollInterval = 5'000'000;

class DesktopHost final {
 public:
  // A host showing the machine in `window`; virtual time 0 is the real
  // instant `origin` of the monotonic clock. `report` may be nullptr.
  DesktopHost(Window& window, Nanoseconds origin, PaceReport* report);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Runs at every place of the cycle: between two steps and in a routine's
  // pause. Takes events, shows a frame when one is due, and sleeps until
  // real time reaches the machine's virtual time.
  void sync(platform::Machine& machine, const cycle::Cycle& cycle);

  // A game played live: key events go through the session, which stamps and
  // records them, and when the host falls far behind, the session makes
  // virtual time jump between two steps. Without a session the game's keys
  // are not taken. The session must outlive the host.
  void feedSession(run::LiveRun* session) { session_ = session; }
  // A game another runs (an online session): the keys of the keyboard and
  // the gamepads go to `keys`, at their real arrival, and nothing else is
  // asked of the host but its events, its frames and its waits (takeEvents,
  // showFrameIfDue, waitForEventsUntil). `keys` must outlive the host.
  void feedKeys(KeyTaker* keys) { keys_ = keys; }
  // A replay played back: the game keys of the real keyboard are ignored,
  // and when the host falls far behind, real time is taken as it comes
  // instead of virtual time jumping (the replay has its own jumps).
  void playBack() { playback_ = true; }
  // Says on `out` which controller plays for which player whenever one comes
  // or goes. `out` must outlive the host.
  void tellPads(std::ostream& out) { padNews_ = &out; }
  // Virtual time as it stands now is due at once: after a replay's jump, so
  // that its playback goes on without waiting out the jump.
  void rebase(const platform::Machine& machine);

  // The window was closed or SIGINT, SIGTERM or SIGHUP arrived: the game
  // should end.
  // Both are taken only at a sync, so that the game ends after a step that
  // took time, where a replay's stop time finds it.
  bool quitRequested() const { return quit_; }

  // Takes the window's events that have arrived: keys, gamepads, focus,
  // closing, the window going out of sight and coming back.
  void takeEvents();

  // Whether the window is minimised or hidden: the game stands still until
  // it is back in sight.
  bool outOfSight() const { return minimised_ || hidden_; }

  // Where the cycle of the game another runs stands, for what the gamepads'
  // controls and the pointer do.
  void follow(const cycle::Cycle& cycle);
  // Shows `machine`'s screen if a frame is due and the machine has run
  // since the last one (or the window needs drawing). A frame due while the
  // machine stands still (a tick's pause) stays due: the tick drawn when it
  // goes on is shown at once, as in a game on one machine.
  void showFrameIfDue(const platform::Machine& machine);
  // When to wake next: for the next frame if there is something new to
  // show, else at `latest`; sooner when the run goes on from where it
  // stands (`runGoesOn`, if it stands in a pause).
  Nanoseconds nextWake(const platform::Machine& machine, std::optional<Nanoseconds> runGoesOn,
                       Nanoseconds latest) const;
  // Sleeps until `until` or until an event arrives, and takes the events.
  void waitForEventsUntil(Nanoseconds until);

  // The one place the host catches up when it has fallen far behind: virtual
  // time jumps forward to `to` (between two steps, if there is a session),
  // or in a playback the host takes real time as it comes.
  void catchUp(platform::Machine& machine, Nanoseconds to);

 private:
  void handleEvent(const SDL_Event& event, Nanoseconds arrival);
  void handleKey(int scancode, bool pressed, Nanoseconds arrival);
  // F11: full screen to window or back, the game's pace kept through the
  // time the switch takes.
  void switchFullScreen();
  // The game stood still from the real instant `start` until now: its
  // schedule moves on by that long.
  void standStillSince(Nanoseconds start);
  // A key of the emulated keyboard went down or up, from the keyboard or a
  // gamepad: the one way either reaches the game.
  void deliverKey(platform::Key key, bool pressed, Nanoseconds arrival);
  void deliverPadKeys(const std::vector<PadKeyEvent>& events, Nanoseconds arrival);
  // A controller came (by its device index) or went (by its instance id).
  void padAdded(int deviceIndex);
  void padRemoved(int instance, Nanoseconds arrival);
  // What a gamepad's controls stand for just now.
  PadScreen screen() const { return gameRuns_ ? PadScreen::Game : PadScreen::Settings; }
  // The slot of the controller with this instance id, if it plays.
  std::optional<PadSlot> slotOf(int instance) const;
  // Takes SIGINT, SIGTERM and SIGHUP as a request to quit; whether one is
  // made.
  bool takeQuit();
  // Sleeps until virtual time `beyond` past the machine's is due, taking
  // events and showing frames on the way.
  void waitUntilDue(platform::Machine& machine, Nanoseconds beyond, bool paced);
  // Whether a frame is drawn at a place of the cycle, before any wait.
  bool frameDueHere(Nanoseconds now, bool paced) const;
  // Whether a frame would show anything new: the machine has run since the
  // last one, or the window must be drawn again.
  bool somethingToShow(const platform::Machine& machine) const;
  // Whether the settings screen stands idle: nothing is to come of the
  // keyboard, and the screen as it stays has been shown.
  bool idle(const platform::Machine& machine, const cycle::Cycle& cycle);
  // Sleeps until an event arrives or a while has passed, looking at the
  // controllers it cannot wait for on the way; the passes slept through
  // are to run at once.
  void sleepWhileIdle();
  // Whether a controller plays whose events the host cannot wait for.
  bool padsToLookAt() const;
  // Shows the screen if it changed; the next frame is due a refresh later.
  void showFrame(const platform::Machine& machine);
  // While the window is out of sight the game stands still where it is:
  // the keys held go up there, the machine does not run, and when the
  // window is back its virtual time is due at once, so that the game goes
  // on where it stood rather than catching up the time it was away.
  void standStill(platform::Machine& machine);

  Window& window_;
  Pacer pacer_;
  FrameSchedule frames_;
  AfterPause afterPause_;
  EventWait events_;
  PointerSight pointer_;
  // Whether a game runs (from its start to the end of its wipe), as the
  // last sync found the cycle.
  bool gameRuns_ = false;
  PaceReport* report_;
  Nanoseconds lastPoll_ = 0;
  // The machine's virtual time at the last frame.
  Nanoseconds shownAt_ = -1;
  // The virtual time since which the settings screen has stood idle, -1
  // while it does not.
  Nanoseconds quietSince_ = -1;
  // The virtual time up to which the machine runs without the clock being
  // read, after an idle sleep.
  Nanoseconds runUntil_ = 0;
  bool quit_ = false;
  // The window changed between full screen and a window; its next frame
  // draws it whole.
  bool redrawAfterSwitch_ = false;
  bool minimised_ = false;
  bool hidden_ = false;
  run::LiveRun* session_ = nullptr;
  KeyTaker* keys_ = nullptr;
  bool playback_ = false;

  // The instance ids of the controllers that play, by slot (player 1's
  // first); -1 for a free slot.
  std::array<int, padSlotCount> pads_{-1, -1};
  // Their devices, watched while the host waits, by slot.
  std::array<PadDevice, padSlotCount> padDevices_;
  PadKeys padKeys_;
  bool padsOpen_ = false;
  std::ostream* padNews_ = nullptr;
};

}  // namespace host::desktop
