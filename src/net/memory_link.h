#pragma once
// Two links in one process, joined as over a network: each message arrives
// a one-way latency later, give or take the jitter, and in order, against a
// clock the caller drives. The jitter is drawn from a seeded generator, so
// that a run with the same seed goes the same way. A disconnect closes both
// ends and loses what was on its way. For tests and benchmarks of two peers
// without a network.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "platform/virtual_clock.h"

namespace net {

struct LinkConditions {
  platform::Nanoseconds roundTrip = 0;
  // A message's trip takes up to half of this longer or shorter than half
  // the round trip.
  platform::Nanoseconds jitter = 0;
  std::uint64_t seed = 1;
};

class MemoryLinkPair {
 public:
  // Both ends open at the time `now`.
  explicit MemoryLinkPair(const LinkConditions& conditions, platform::Nanoseconds now = 0);
  ~MemoryLinkPair();
  MemoryLinkPair(const MemoryLinkPair&) = delete;
  MemoryLinkPair& operator=(const MemoryLinkPair&) = delete;

  // The two ends: what one sends, the other receives.
  Link& first();
  Link& second();
  // The time is now `now`: what is due by then may be received.
  void advanceTo(platform::Nanoseconds now);
  // Both ends close; what was on its way is lost.
  void disconnect(const std::string& reason);
  // Bytes sent from each end so far.
  std::uint64_t bytesSent(int end) const;

 private:
  class End;
  struct Transit {
    platform::Nanoseconds arrival;
    std::string text;
  };
  void post(int from, std::string text);
  std::vector<Received> take(int to);
  platform::Nanoseconds tripTime();

  LinkConditions conditions_;
  platform::Nanoseconds now_;
  std::uint64_t random_;
  bool open_ = true;
  std::string reason_;
  std::deque<Transit> toward_[2];
  platform::Nanoseconds lastArrival_[2] = {0, 0};
  std::uint64_t bytes_[2] = {0, 0};
  std::unique_ptr<End> ends_[2];
};

}  // namespace net
