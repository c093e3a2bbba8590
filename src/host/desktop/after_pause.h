#pragma once
// How long the machine runs from a routine's pause to the next place of the
// cycle: the rest of the routine (after a tick's wait, the type-ahead
// flushed, the worms moved and drawn), in virtual time less the real time
// it takes to run. It hardly varies from one tick to the next, so the host
// sleeps through it in the pause: the rest of the routine then runs as late
// as it is long, and the next tick starts on time without a sleep of its
// own. Nothing is read early: a key that arrives in the pause's sleep is
// stamped with its arrival, which lies ahead of everything the machine has
// read.

#include <array>
#include <cstddef>
#include <optional>

#include "game/routine.h"
#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// How much earlier than the stretch's end the host wakes, so that waking
// late by a little does not make the next tick late: the machine may run
// that much ahead of real time while the game paces itself.
inline constexpr Nanoseconds afterPauseMargin = 250'000;
// The longest stretch after a pause that is slept through: one that took
// longer (the game ended) is not waited for past this.
inline constexpr Nanoseconds longestAfterPause = 5'000'000;

class AfterPause {
 public:
  // The machine stands at virtual time `now` at a place of the cycle before
  // `next` (in its pause, or not), at the real instant `real`.
  void place(game::Routine next, bool inPause, Nanoseconds now, Nanoseconds real);
  // The host leaves the place in a pause at the real instant `real`.
  void left(Nanoseconds real) { leftAt_ = real; }
  // How far past a pause of `routine` the host sleeps in it: as far as the
  // last stretch after one, 0 before there was one.
  Nanoseconds expected(game::Routine routine) const;

 private:
  static std::size_t slot(game::Routine routine);

  // The routine whose pause the last place stood in, its virtual time and
  // the real instant the host left it; nothing once a place after it has
  // been reached.
  std::optional<game::Routine> paused_;
  Nanoseconds pausedAt_ = 0;
  Nanoseconds leftAt_ = 0;
  // By routine: the tick's, the wipe step's.
  std::array<Nanoseconds, 2> stretch_{};
};

}  // namespace host::desktop
