/*
 * Learns from each finished pause how far the host may oversleep the routine's next one.
 */
#include "host/desktop/after_pause.h"

#include <algorithm>

namespace host::desktop {

void AfterPause::place(game::Routine next, bool inPause, Nanoseconds now, Nanoseconds real) {
  if (inPause) {
    paused_ = next;
    pausedAt_ = now;
    // Provisional: left() moves it past the sleep in the pause.
    leftAt_ = real;
    return;
  }
  if (!paused_) return;
  // 3 ms virtual run in 0.5 ms real: 3 - 0.5 - 0.25 = 2.25 ms.
  const Nanoseconds stretch = (now - pausedAt_) - (real - leftAt_) - afterPauseMargin;
  stretch_[slot(*paused_)] = std::clamp(stretch, Nanoseconds{0}, longestAfterPause);
  paused_.reset();
}

Nanoseconds AfterPause::expected(game::Routine routine) const { return stretch_[slot(routine)]; }

std::size_t AfterPause::slot(game::Routine routine) {
  return routine == game::Routine::Tick ? 0 : 1;
}

}  // namespace host::desktop
