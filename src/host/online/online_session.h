#pragma once
// One side of an online game as a host program runs it: the link the
// player asked for (listening, at a relay, or joining), the session's peer
// over it, and what the player is told on the way: the session code and the
// addresses to give the friend once they are known, the connection's line.
// The desktop game and the headless peer both run their sessions on one.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/online/online_options.h"
#include "net/link.h"
#include "net/peer.h"
#include "wire/friend_watch.h"

namespace wire {
class ClientLink;
class ListeningLink;
}  // namespace wire

namespace host::online {

using platform::Nanoseconds;

class OnlineSession {
 public:
  // Opens the link the options ask for; a host starts the game at the time
  // of day `clock`, its generator seeded from it unless `seed` is given.
  // Throws wire::JoinError for a join that names no game and
  // std::runtime_error when the host cannot listen.
  OnlineSession(const OnlineOptions& options, std::int64_t clock,
                std::optional<std::uint32_t> seed = std::nullopt);
  ~OnlineSession();
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  net::Peer& peer() { return *peer_; }
  const net::Peer& peer() const { return *peer_; }
  // Runs the session on to the real time `now`; what the friend needs to
  // join goes to `news` as soon as it is known, one "PROGRAM: ..." line each.
  void advanceTo(Nanoseconds now, std::ostream& news, const std::string& program);
  // The session is over: it ended, or its link closed before the game began.
  bool over() const { return peer_->ended() || !failure_.empty(); }
  // Whether the game began (there is a replay to keep).
  bool began() const { return peer_->machine() != nullptr; }
  // Why it is over, in a player's words.
  std::string endReason() const;
  // Whether it ended on a fault (the games differed, a message that could
  // not be taken, a friend who did not come back, a link that closed for
  // good) rather than by a player's Esc, a closed window or the game's end.
  bool endedOnFault() const { return !failure_.empty() || peer_->status().fault; }
  // The connection, for a title: "waiting for the friend", "connected, 42 ms".
  std::string statusLine() const;

 private:
  void tellFriendsWay(std::ostream& news, const std::string& program);

  OnlineOptions options_;
  std::unique_ptr<net::Link> link_;
  wire::ClientLink* client_ = nullptr;        // the link, when it connects
  wire::ListeningLink* listening_ = nullptr;  // the link, when it listens
  // The session's link: the meeting point's word that the friend went or
  // came back taken out of the messages.
  std::optional<wire::FriendWatch> watch_;
  std::optional<net::Peer> peer_;
  bool told_ = false;
  std::string failure_;
};

}  // namespace host::online
