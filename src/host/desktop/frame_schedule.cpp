#include "host/desktop/frame_schedule.h"

namespace host::desktop {

Nanoseconds FrameSchedule::intervalFor(int hertz) {
  const int rate = hertz > 0 ? hertz : defaultRefreshRate;
  return 1'000'000'000 / rate;
}

void FrameSchedule::advance(Nanoseconds real) {
  next_ += interval_;
  if (next_ <= real) next_ = real + interval_;
}

}  // namespace host::desktop
