#pragma once
// The desktop host: drives the emulated PC from a real window, the real
// keyboard and real time. At every sync it takes the window's events (at
// most about once a millisecond), shows a frame when a display refresh is
// due, and sleeps until real time reaches the machine's virtual time, so
// that the game's busy waits cost no CPU.

#include <cstdint>
#include <vector>

#include "host/desktop/frame_schedule.h"
#include "host/desktop/pacer.h"
#include "platform/machine.h"

union SDL_Event;

namespace host::desktop {

class Window;
class PaceReport;

// How often the window's events are taken while the machine runs.
inline constexpr Nanoseconds pollInterval = 5'000'000;

// A key going down or up, at the virtual time it enters the keyboard.
struct KeyEvent {
  platform::Key key;
  bool pressed = false;
  Nanoseconds at = 0;
};

class DesktopHost final : public platform::HostLink {
 public:
  // A host showing the machine in `window`; virtual time 0 is the real
  // instant `origin` of the monotonic clock. `report` may be nullptr.
  DesktopHost(Window& window, Nanoseconds origin, PaceReport* report);

  void sync(platform::Machine& machine) override;

  // The window was closed or SIGINT or SIGTERM arrived: the game should end.
  bool quitRequested() const;

  // Takes the window's events that have arrived: keys, focus, closing.
  void takeEvents(platform::Machine& machine);

  // The one way a key event reaches the emulated keyboard.
  void deliverKey(platform::Machine& machine, const KeyEvent& event);
  // The one place virtual time jumps forward to `to`, when the host has
  // fallen far behind.
  void catchUp(platform::Machine& machine, Nanoseconds to);

 private:
  // Whether the game paces itself with busy waits just now (a game, the
  // wipe) rather than only polling the keyboard (the settings loop).
  bool pacing(const platform::Machine& machine);
  // The earliest virtual time a key event may enter the keyboard at now.
  Nanoseconds earliestStamp(const platform::Machine& machine) const;
  void handleEvent(platform::Machine& machine, const SDL_Event& event, Nanoseconds arrival);
  void handleKey(platform::Machine& machine, int scancode, bool pressed, Nanoseconds arrival);
  void releaseHeldKeys(platform::Machine& machine, Nanoseconds arrival);
  // Sleeps until virtual time is due, taking events and showing frames on
  // the way.
  void waitUntilDue(platform::Machine& machine, bool paced);
  // Sleeps until `until`; returns early, saying so, when an event arrives.
  bool waitForEvents(Nanoseconds until);
  // Shows the screen if it changed; the next frame is due a refresh later.
  void showFrame(platform::Machine& machine);

  Window& window_;
  Pacer pacer_;
  FrameSchedule frames_;
  PaceReport* report_;
  std::vector<platform::Key> held_;
  Nanoseconds lastPoll_ = 0;
  // The machine's virtual time at the last frame.
  Nanoseconds shownAt_ = -1;
  // No key event may enter the keyboard before this virtual time: the
  // machine has read the port up to just before it.
  Nanoseconds earliestStamp_ = 0;
  // Busy-wait passes seen so far, and the virtual time of the last wait.
  std::uint64_t busyWaitPasses_ = 0;
  Nanoseconds lastBusyWait_ = -pacedSpan;
  bool quit_ = false;
};

}  // namespace host::desktop
