#include "net/time_sync.h"

#include <algorithm>

namespace net {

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
