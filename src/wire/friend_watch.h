#pragma once
// The session's link over a link to a meeting point. The meeting point's
// word on the connections ({"t":"away"}: the friend's connection, or this
// side's own, went; {"t":"back"}: it came back) is taken out of the
// messages and turned into what the session knows of links: while away the
// link looks closed and the game pauses ("the friend left"); back, the
// session goes on over it as over a new link, both sides sending their event
// log again, since what was sent meanwhile was dropped. A link that closes
// for good (the meeting point ended the game, or no connection could be
// made) ends the session with the link's reason.

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/peer.h"

namespace wire {

class FriendWatch : public net::Link {
 public:
  // `link` must outlive the watch.
  explicit FriendWatch(net::Link& link) : link_(link) {}

  // Takes what has arrived on the link, before every advanceTo of `peer`
  // (which runs over this watch) at the real time `now`.
  void update(net::Peer& peer, net::Nanoseconds now);

  void send(std::string message) override { link_.send(std::move(message)); }
  std::vector<std::string> receive() override;
  std::vector<net::Received> receiveAged() override;
  net::LinkState state() const override;
  std::string closedReason() const override;

 private:
  using Clock = std::chrono::steady_clock;
  // A message and when it arrived, kept until the session takes it.
  struct Kept {
    std::string text;
    Clock::time_point at;
  };

  net::Link& link_;
  std::deque<Kept> inbox_;   // arrived, not yet sorted
  std::vector<Kept> ready_;  // for the session's next receive
  bool away_ = false;
};

}  // namespace wire
