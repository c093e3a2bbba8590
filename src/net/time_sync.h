#pragma once
// Keeping the two machines' virtual times together. Each side pings the
// other; a pong says the other's virtual now when it answered, which was
// about half the round trip ago. Of the last few answers the one with the
// shortest round trip says best how far this side runs ahead; a side that
// runs ahead slows a little until the other has caught up.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/virtual_clock.h"

namespace net {

using platform::Nanoseconds;

// How often a side pings, in real time.
inline constexpr Nanoseconds pingInterval = 100 * platform::nanosecondsPerMillisecond;
// A side further ahead than this slows down.
inline constexpr Nanoseconds leadAllowed = 4 * platform::nanosecondsPerMillisecond;
// The pace of a side that runs ahead, in thousandths of real time.
inline constexpr int slowPace = 980;
inline constexpr int fullPace = 1000;

class TimeSync {
 public:
  // An answer came: the ping went out `roundTrip` ago, the other's virtual
  // now was `theirs` when it answered, and ours is `ours` now.
  void answered(Nanoseconds roundTrip, Nanoseconds theirs, Nanoseconds ours);
  // How far this side's virtual time runs ahead of the other's (behind when
  // negative), once an answer has come.
  std::optional<Nanoseconds> lead() const;
  // The pace to run at, in thousandths of real time.
  int pace() const;
  // The latest round trip, once an answer has come.
  std::optional<Nanoseconds> roundTrip() const;
  // The link changed: what was measured over the old one is forgotten.
  void forget() { samples_.clear(); }

 private:
  struct Sample {
    Nanoseconds roundTrip;
    Nanoseconds lead;
  };
  static constexpr std::size_t samplesKept = 5;
  std::deque<Sample> samples_;
};

}  // namespace net
