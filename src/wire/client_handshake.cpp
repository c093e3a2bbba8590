/*
 * Carries one link's state across its connections and tells the caller what follows from each
 * message or loss. Pairing replaces the hello with a rejoin, so that the next connection asks for
 * the same seat. A loss while open starts the rejoin time, against which later failures are
 * measured until the link is paired again.
 */
#include "wire/client_handshake.h"

#include <utility>

#include "wire/code.h"

namespace wire {

ClientHandshake::ClientHandshake(Hello hello, Limits::Duration rejoinTime)
    : hello_(std::move(hello)), rejoinTime_(rejoinTime) {}

ClientHandshake::Heard ClientHandshake::heard(std::string message) {
  Heard heard;
  const Reply reply = readReply(message);
  switch (reply.kind) {
    case Reply::Kind::Session:
      heard.code = reply.code;
      // Kept canonical, because helloMessage adds the dash itself.
      hello_.code = canonicalCode(reply.code).value_or("");
      break;
    case Reply::Kind::Paired:
      // From now on a lost connection comes back to this seat.
      hello_ = Hello{Role::Rejoin, hello_.code, reply.token};
      player_ = reply.player;
      if (lost_) heard.forSession.push_back(backMessage());
      lost_ = false;
      open_ = true;
      heard.opened = true;
      break;
    case Reply::Kind::Refused:
      // Refused on the way back: the game is over at the meeting point.
      heard.closed = lost_ ? "the connection was lost" : reply.reason;
      break;
    case Reply::Kind::Ended:
      heard.closed = reply.reason;
      break;
    case Reply::Kind::Away:
    case Reply::Kind::Back:
    case Reply::Kind::Other:
      if (open_) heard.forSession.push_back(std::move(message));
      break;
  }
  if (heard.closed) open_ = false;
  return heard;
}

ClientHandshake::Gone ClientHandshake::gone(const std::string& reason, Clock::time_point now) {
  Gone gone;
  // Before the first pairing there is no seat to return to, so no retry.
  if (!open_ && !lost_) {
    gone.reason = reason;
    return gone;
  }
  // A failed retry keeps the first lostAt_: with 60 seconds allowed, failures 10 and 50 seconds
  // after it retry, one at 61 does not.
  if (!lost_) {
    lost_ = true;
    lostAt_ = now;
    open_ = false;
    gone.away = true;
  }
  gone.retry = now - lostAt_ <= rejoinTime_;
  if (!gone.retry) gone.reason = "the connection was lost";
  return gone;
}

}  // namespace wire
