/*
 * Passes messages between two ends in one process through queues that stand in for a network. A
 * send on one End goes to post, which gives the text an arrival time and queues it toward the
 * other side; a receive goes to take, which hands out what is due at now_. Both ends share the
 * pair's clock and open flag, so delayed messages come through only once advanceTo has moved the
 * clock.
 */
#include "net/memory_link.h"

#include <algorithm>

namespace net {

class MemoryLinkPair::End final : public Link {
 public:
  End(MemoryLinkPair& pair, int side) : pair_(pair), side_(side) {}
  void send(std::string message) override { pair_.post(side_, std::move(message)); }
  std::vector<std::string> receive() override { return textsOf(pair_.take(side_)); }
  std::vector<Received> receiveAged() override { return pair_.take(side_); }
  LinkState state() const override { return pair_.open_ ? LinkState::Open : LinkState::Closed; }
  std::string closedReason() const override { return pair_.open_ ? std::string() : pair_.reason_; }

 private:
  MemoryLinkPair& pair_;
  int side_;
};

MemoryLinkPair::MemoryLinkPair(const LinkConditions& conditions, platform::Nanoseconds now)
    : conditions_(conditions), now_(now), random_(conditions.seed) {
  ends_[0] = std::make_unique<End>(*this, 0);
  ends_[1] = std::make_unique<End>(*this, 1);
}

// Defaulted here because destroying ends_ needs the whole of End, which the header only declares.
MemoryLinkPair::~MemoryLinkPair() = default;

Link& MemoryLinkPair::first() { return *ends_[0]; }
Link& MemoryLinkPair::second() { return *ends_[1]; }

void MemoryLinkPair::advanceTo(platform::Nanoseconds now) { now_ = std::max(now_, now); }

void MemoryLinkPair::disconnect(const std::string& reason) {
  open_ = false;
  reason_ = reason;
  toward_[0].clear();
  toward_[1].clear();
}

std::uint64_t MemoryLinkPair::bytesSent(int end) const { return bytes_[end]; }

platform::Nanoseconds MemoryLinkPair::tripTime() {
  // splitmix64: the same draws on every platform.
  random_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = random_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  const platform::Nanoseconds half = conditions_.jitter / 2;
  // With a jitter of 10, half is 5 and z % 11 - 5 runs from -5 to 5; a jitter of 1 halves to 0 and
  // adds nothing.
  const platform::Nanoseconds spread =
      half == 0
          ? 0
          : static_cast<platform::Nanoseconds>(z % static_cast<std::uint64_t>(2 * half + 1)) - half;
  return std::max<platform::Nanoseconds>(0, conditions_.roundTrip / 2 + spread);
}

void MemoryLinkPair::post(int from, std::string text) {
  if (!open_) return;
  const int to = 1 - from;
  bytes_[from] += text.size();
  // A stream keeps its order: a message never overtakes the one before.
  const platform::Nanoseconds arrival = std::max(now_ + tripTime(), lastArrival_[to]);
  // Sent at 0 with a trip of 55 and at 2 with one of 45, both messages arrive at 55.
  lastArrival_[to] = arrival;
  toward_[to].push_back({arrival, std::move(text)});
}

std::vector<Received> MemoryLinkPair::take(int to) {
  std::vector<Received> arrived;
  std::deque<Transit>& queue = toward_[to];
  // Arrivals in a queue never fall, so the first one not yet due ends the search.
  while (!queue.empty() && queue.front().arrival <= now_) {
    arrived.push_back({std::move(queue.front().text), now_ - queue.front().arrival});
    queue.pop_front();
  }
  return arrived;
}

}  // namespace net
