#pragma once
// A token bucket: a peer may send a burst of messages at once, and after it
// no more than a steady rate.

#include <chrono>

namespace wire {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimit(double perSecond, double burst, Clock::time_point now);
  // Takes one message's token; false when the bucket is empty.
  bool take(Clock::time_point now);
  // Whether the bucket has filled again by now: as if nothing was taken.
  bool full(Clock::time_point now) const;

 private:
  double perSecond_;
  double burst_;
  double tokens_;
  Clock::time_point filled_;
};

}  // namespace wire
