#pragma once
// Keeping the two machines' virtual times together. Each side pings the
// other; a pong says the other's virtual now when it answered, which was
// about half the round trip ago. Of the last few answers the one with the
// shortest round trip says best how far this side runs ahead; a side that
// runs ahead slows a little until the other has caught up.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "net/messages.h"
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
  // The id of the ping due at the real time `now`, one every pingInterval:
  // it is kept, with the time it went, until its pong comes.
  std::optional<std::uint64_t> pingDue(Nanoseconds now);
  // A pong came at the real time `arrived`, when this side's virtual now
  // was `ours`. False for one of a ping from before the link changed.
  bool answered(const Pong& pong, Nanoseconds arrived, Nanoseconds ours);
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
  // The link changed: what was measured over the old one is forgotten, and
  // the pings sent over it are no longer waited for.
  void forget() {
    samples_.clear();
    pings_.clear();
  }

 private:
  struct Sample {
    Nanoseconds roundTrip;
    Nanoseconds lead;
  };
  static constexpr std::size_t samplesKept = 5;
  // Pings whose answers are waited for; older ones are given up.
  static constexpr std::size_t pingsKept = 16;
  std::deque<Sample> samples_;
  std::uint64_t nextPingId_ = 1;
  Nanoseconds nextPingReal_ = 0;
  std::map<std::uint64_t, Nanoseconds> pings_;  // sent, by id, at real times
};

}  // namespace net
