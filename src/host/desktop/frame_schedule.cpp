/*
 * Keeps the grid of frame instants and picks the instant in a wait at which a due frame is drawn,
 * working only from the times passed in.
 */
#include "host/desktop/frame_schedule.h"

namespace host::desktop {

Nanoseconds FrameSchedule::intervalFor(int hertz) {
  const int rate = hertz > 0 ? hertz : defaultRefreshRate;
  return 1'000'000'000 / rate;
}

void FrameSchedule::advance(Nanoseconds real) {
  next_ += interval_;
  // With next_ at 100 and an interval of 16, a frame handled at 105 leaves 116, one at 120 gives
  // 136.
  if (next_ <= real) next_ = real + interval_;
}

std::optional<Nanoseconds> frameInWait(Nanoseconds now, Nanoseconds end, Nanoseconds frameAt,
                                       Nanoseconds interval, bool atStart, FrameRoom room) {
  if (frameAt > now) {
    if (frameAt + room.later <= end) return frameAt;
    return std::nullopt;
  }
  const Nanoseconds needed = atStart ? room.atStart : room.later;
  if (end - now >= needed || now >= frameAt + interval) return now;
  return std::nullopt;
}

}  // namespace host::desktop
