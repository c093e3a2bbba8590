#pragma once
// Keeps the machine's virtual time in step with real time. Virtual time 0 is
// the real instant the machine was switched on; virtual time v is due at
// that instant plus v. The machine may run ahead of real time by a little
// before the host sleeps, so that the settings loop's thousands of port reads
// a second cost a few wake-ups rather than one each. When the host has
// fallen far behind (the window was dragged, the computer suspended),
// virtual time jumps forward to real time instead of racing through the
// missed ticks.

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// How far virtual time may run ahead of real time before the host sleeps.
// While the game paces itself with busy waits (the ticks, the wipe), every
// step keeps close to its time, so that a tick samples the keyboard when it
// is due:
inline constexpr Nanoseconds pacedLead = 500'000;
// while it only polls (the settings loop, thousands of port reads a second),
// several milliseconds, so that it sleeps about a hundred times a second
// rather than once a read.
inline constexpr Nanoseconds pollingLead = 8'000'000;
// How far virtual time may fall behind real time before it jumps forward.
inline constexpr Nanoseconds catchUpAfter = 100'000'000;

// What the host does at a sync.
enum class Pace {
  Run,      // virtual time is close enough to real time: go on
  Wait,     // virtual time is ahead: sleep until it is due
  CatchUp,  // virtual time is far behind: skip it forward to real time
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

  // The virtual time at which a key event that arrived at the real instant
  // `arrival` enters the keyboard: the matching virtual time, but never
  // earlier than `earliest` (a port read the machine has already made must
  // not see it after the fact).
  Nanoseconds stampFor(Nanoseconds arrival, Nanoseconds earliest) const;

 private:
  Nanoseconds origin_;
};

}  // namespace host::desktop
