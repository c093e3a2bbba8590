/*
 * Refills by the time elapsed at each take, with no timer, starting full.
 */
#include "wire/rate_limit.h"

#include <algorithm>

namespace wire {

RateLimit::RateLimit(double perSecond, double burst, Clock::time_point now)
    : perSecond_(perSecond), burst_(burst), tokens_(burst), filled_(now) {}

bool RateLimit::take(Clock::time_point now) {
  const std::chrono::duration<double> elapsed = now - filled_;
  // At 200 per second with a burst of 400, an empty bucket regains one token in 5 ms and is full
  // after 2 s.
  tokens_ = std::min(burst_, tokens_ + elapsed.count() * perSecond_);
  filled_ = now;
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

bool RateLimit::full(Clock::time_point now) const {
  const std::chrono::duration<double> elapsed = now - filled_;
  return tokens_ + elapsed.count() * perSecond_ >= burst_;
}

}  // namespace wire
