#include "net/time_sync.h"

#include <algorithm>

namespace net {

std::optional<std::uint64_t> TimeSync::pingDue(Nanoseconds now) {
  if (now < nextPingReal_) return std::nullopt;
  nextPingReal_ = now + pingInterval;
  const std::uint64_t id = nextPingId_++;
  pings_[id] = now;
  // Answers that never come are not waited for.
  while (pings_.size() > pingsKept) pings_.erase(pings_.begin());
  return id;
}

bool TimeSync::answered(const Pong& pong, Nanoseconds arrived, Nanoseconds ours) {
  const auto sent = pings_.find(pong.id);
  if (sent == pings_.end()) return false;
  // From the ping's going to the pong's coming, less the time the ping
  // waited for the friend to read it: the link's own round trip.
  const Nanoseconds roundTrip = std::max<Nanoseconds>(0, arrived - sent->second - pong.held);
  answered(roundTrip, pong.now, ours);
  pings_.erase(sent);
  return true;
}

void TimeSync::answered(Nanoseconds roundTrip, Nanoseconds theirs, Nanoseconds ours) {
  // The answer is half a round trip old: the other side has gone on by that.
  samples_.push_back({roundTrip, ours - (theirs + roundTrip / 2)});
  if (samples_.size() > samplesKept) samples_.pop_front();
}

std::optional<Nanoseconds> TimeSync::lead() const {
  if (samples_.empty()) return std::nullopt;
  return std::min_element(
             samples_.begin(), samples_.end(),
             [](const Sample& a, const Sample& b) { return a.roundTrip < b.roundTrip; })
      ->lead;
}

int TimeSync::pace() const {
  const std::optional<Nanoseconds> ahead = lead();
  return ahead && *ahead > leadAllowed ? slowPace : fullPace;
}

std::optional<Nanoseconds> TimeSync::roundTrip() const {
  if (samples_.empty()) return std::nullopt;
  return samples_.back().roundTrip;
}

}  // namespace net
