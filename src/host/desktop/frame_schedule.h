#pragma once
// When the next frame is due: once per display refresh, on a fixed grid of
// real instants, so that a late frame does not push every later one back.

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

}  // namespace host::desktop
