#include "wire/friend_watch.h"

#include <utility>

#include "wire/handshake.h"

namespace wire {

void FriendWatch::update(net::Peer& peer, net::Nanoseconds now) {
  const Clock::time_point taken = Clock::now();
  for (net::Received& message : link_.receiveAged()) {
    inbox_.push_back({std::move(message.text), taken - std::chrono::nanoseconds(message.age)});
  }
  while (!inbox_.empty()) {
    const Reply::Kind kind = readReply(inbox_.front().text).kind;
    if (kind != Reply::Kind::Away && kind != Reply::Kind::Back) {
      ready_.push_back(std::move(inbox_.front()));
      inbox_.pop_front();
      continue;
    }
    // What came before the word on the connection reaches the session
    // first; the word waits for its next update.
    if (!ready_.empty()) break;
    inbox_.pop_front();
    away_ = kind == Reply::Kind::Away;
    if (!away_) peer.rejoin(*this, now);
    // The session sees the friend go before it hears it came back, however
    // soon: the word that it is back waits for the next update, as the
    // friend's away time starts when the session sees it go.
    if (away_) break;
  }
  if (inbox_.empty() && ready_.empty() && link_.state() == net::LinkState::Closed) {
    peer.quit(link_.closedReason(), true);
  }
}

std::vector<std::string> FriendWatch::receive() { return net::textsOf(receiveAged()); }

std::vector<net::Received> FriendWatch::receiveAged() {
  const Clock::time_point now = Clock::now();
  std::vector<net::Received> aged;
  aged.reserve(ready_.size());
  for (Kept& each : std::exchange(ready_, {})) {
    aged.push_back({std::move(each.text),
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now - each.at).count()});
  }
  return aged;
}

net::LinkState FriendWatch::state() const { return away_ ? net::LinkState::Closed : link_.state(); }

std::string FriendWatch::closedReason() const {
  return away_ && link_.state() != net::LinkState::Closed ? "the friend left"
                                                          : link_.closedReason();
}

}  // namespace wire
