#pragma once
// When the next frame is due: once per display refresh, on a fixed grid of
// real instants, so that a late frame does not push every later one back.

#include <optional>

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// The refresh interval to assume when the display does not report its rate.
inline constexpr int defaultRefreshRate = 60;

class FrameSchedule {
 public:
  // Frames `interval` apart, the first one due at `first`.
  FrameSchedule(Nanoseconds interval, Nanoseconds first) : interval_(interval), next_(first) {}

  // The refresh interval of a display refreshing `hertz` times a second (the
  // default rate for a display that reports none).
  static Nanoseconds intervalFor(int hertz);

  bool due(Nanoseconds real) const { return real >= next_; }
  Nanoseconds next() const { return next_; }
  Nanoseconds interval() const { return interval_; }

  // A frame was handled at `real`: the next one is due at the first grid
  // instant after it; more than one interval late, the grid starts afresh.
  void advance(Nanoseconds real);

 private:
  Nanoseconds interval_;
  Nanoseconds next_;
};

// How much of a wait a frame drawn in it must leave, so that drawing it
// does not make the machine late for the wait's end.
struct FrameRoom {
  // A frame due when the wait starts is drawn at once if this much is left.
  Nanoseconds atStart = 0;
  // A frame falling due later is woken for if this much is left then.
  Nanoseconds later = 0;
};

// When a wait that starts or stands at `now` and ends at `end` draws the
// frame due at `frameAt` of frames `interval` apart: at once (`now`), at
// `frameAt`, or not in this wait (nothing). A frame a whole interval overdue
// is drawn at once whatever is left: no wait to come would have more room.
std::optional<Nanoseconds> frameInWait(Nanoseconds now, Nanoseconds end, Nanoseconds frameAt,
                                       Nanoseconds interval, bool atStart, FrameRoom room);

}  // namespace host::desktop
