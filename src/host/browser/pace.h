#pragma once
// Keeps the machine's virtual time in step with the page's clock. Virtual
// time v is due at the real instant origin + v. The machine may run ahead by
// a few milliseconds before the page sleeps, because the browser's timers do
// not wake it sooner than that anyway. When the page falls far behind (it
// was hidden, the tab was throttled), the origin moves up instead of the
// game racing through the missed time: the game just stood still meanwhile.
//
// Real instants are nanoseconds on the page's clock (performance.now()).

#include "platform/virtual_clock.h"

namespace host::browser {

using platform::Nanoseconds;

// How far virtual time may run ahead of the page's clock before the page
// sleeps: the browser clamps short timers to about this.
inline constexpr Nanoseconds maxLead = 4'000'000;
// How far virtual time may fall behind before the origin moves up.
inline constexpr Nanoseconds catchUpAfter = 100'000'000;

class Pace {
 public:
  // Virtual time 0 is due at the real instant `origin`.
  explicit Pace(Nanoseconds origin) : origin_(origin) {}

  // The virtual time that matches a real instant.
  Nanoseconds virtualAt(Nanoseconds real) const { return real - origin_; }

  // How long to sleep, in whole milliseconds, when the machine stands at
  // `virtualTime` at the real instant `real`: 0 while it is at most maxLead
  // ahead, else until the virtual time is due.
  int sleepFor(Nanoseconds virtualTime, Nanoseconds real) const;

  // Moves the origin up when the machine is more than catchUpAfter behind,
  // so that `virtualTime` is due at `real`; says whether it moved.
  bool keepUp(Nanoseconds virtualTime, Nanoseconds real);

  // `virtualTime` is due at `real` from now on (the page comes back).
  void rebase(Nanoseconds virtualTime, Nanoseconds real) { origin_ = real - virtualTime; }

 private:
  Nanoseconds origin_;
};

// Stamps the key events taken at one sync with the virtual times they enter
// the keyboard at. Each goes at the virtual time matching its arrival, but
// never before `earliest` (the machine's time now: a read it has made must
// not see the key after the fact). When that moves the first of them later,
// the rest move with it, so that a key tapped within one sleep of the
// machine keeps its press and its release apart as far as they were.
class KeyStamps {
 public:
  KeyStamps(const Pace& pace, Nanoseconds earliest) : pace_(pace), earliest_(earliest) {}

  // The stamp of the next event, which arrived at the real instant
  // `arrival` (events come in the order they arrived).
  Nanoseconds stamp(Nanoseconds arrival);

 private:
  const Pace& pace_;
  Nanoseconds earliest_;
  Nanoseconds shift_ = 0;
};

}  // namespace host::browser
