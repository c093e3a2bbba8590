#pragma once
// Keeps the machine's virtual time in step with real time, in the window and
// in the page. Virtual time v is due at the real instant origin + v. The
// machine may run ahead of real time by a little (the lead each host gives)
// before the host sleeps, so that the settings loop's thousands of port
// reads a second cost a few wake-ups rather than one each. When the host has
// fallen far behind (the window was dragged, the computer suspended, the
// page hidden or throttled), the host catches up instead of racing through
// the missed time.

#include "platform/virtual_clock.h"

namespace host {

using platform::Nanoseconds;

// How far virtual time may fall behind real time before the host catches up.
inline constexpr Nanoseconds catchUpAfter = 100'000'000;

// What the host does at a place of the cycle.
enum class Pace {
  Run,      // virtual time is close enough to real time: go on
  Wait,     // virtual time is ahead: sleep until it is due
  CatchUp,  // virtual time is far behind
};

class Pacer {
 public:
  // A pacer whose virtual time 0 is the real instant `origin`.
  explicit Pacer(Nanoseconds origin) : origin_(origin) {}

  // The virtual time that matches a real instant.
  Nanoseconds virtualAt(Nanoseconds real) const { return real - origin_; }
  // The real instant at which a virtual time is due.
  Nanoseconds realAt(Nanoseconds virtualTime) const { return virtualTime + origin_; }

  // What to do when the machine stands at `virtualTime` at the real instant
  // `real`, allowed to run `lead` ahead.
  Pace pace(Nanoseconds virtualTime, Nanoseconds real, Nanoseconds lead) const;
  // How long to sleep then, in whole milliseconds: until the virtual time is
  // due, rounded up so that the machine wakes when it is due and not
  // before; 0 unless it should wait.
  int sleepMilliseconds(Nanoseconds virtualTime, Nanoseconds real, Nanoseconds lead) const;

  // `virtualTime` is due at `real` from now on: the game stood still
  // meanwhile.
  void rebase(Nanoseconds virtualTime, Nanoseconds real) { origin_ = real - virtualTime; }

 private:
  Nanoseconds origin_;
};

}  // namespace host
