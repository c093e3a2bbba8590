#pragma once
// The end of a session. A side that ends it tells the friend why and where
// the replay stops, and the session ends when the friend answers (at the
// earlier stop, if the friend was ending it too), when the link closes, or
// after byeWait; after that the stop is kept for the replay.

#include <algorithm>
#include <optional>
#include <utility>

#include "net/messages.h"

namespace net {

// How long a side that ends the session waits for the friend to answer.
inline constexpr Nanoseconds byeWait = 5000 * platform::nanosecondsPerMillisecond;

class Farewell {
 public:
  // This side says goodbye at the real time `now`: the bye to send.
  const Bye& sayBye(Bye bye, Nanoseconds now) {
    said_ = std::move(bye);
    saidAt_ = now;
    return *said_;
  }
  // The bye this side said, until the session ends.
  bool waiting() const { return said_.has_value(); }
  const Bye& said() const { return *said_; }
  // The friend has not answered by the real time `now`, nor will.
  bool overdue(Nanoseconds now) const { return now - saidAt_ > byeWait; }
  // The friend said goodbye while this side was waiting: both stop at the
  // earlier stop, and a fault on either side is the reason.
  Bye withFriends(const Bye& theirs) const {
    const bool theirReason = theirs.fault && !said_->fault;
    return Bye{theirReason ? theirs.reason : said_->reason, std::min(said_->at, theirs.at),
               said_->fault || theirs.fault};
  }
  // The session ended, the replay stopping at `stop`.
  void ended(Nanoseconds stop) {
    said_.reset();
    stop_ = stop;
  }
  // Where the replay stops, once the session has ended.
  std::optional<Nanoseconds> stop() const { return stop_; }

 private:
  std::optional<Bye> said_;
  Nanoseconds saidAt_ = 0;
  std::optional<Nanoseconds> stop_;
};

}  // namespace net
