#pragma once
// The machine's virtual clock: the time the emulated PC has spent so far.

#include <cstdint>

namespace platform {

// Virtual time and durations, in nanoseconds since program start.
using Nanoseconds = std::int64_t;

inline constexpr Nanoseconds nanosecondsPerMillisecond = 1'000'000;

class VirtualClock {
 public:
  // Time spent since program start.
  Nanoseconds now() const { return now_; }
  // Spends `duration` (never negative) of virtual time.
  void charge(Nanoseconds duration) { now_ += duration > 0 ? duration : 0; }
  // Moves the clock forward to `time` when it lies ahead; never goes back.
  void skipTo(Nanoseconds time) {
    if (time > now_) now_ = time;
  }

 private:
  Nanoseconds now_ = 0;
};

}  // namespace platform
