#pragma once
// The link of the page's online game, over the browser's WebSocket: the
// page's script holds the socket and hands each message over whole and in
// order (page::takeSocketEvent); this side says the hello, reads the meeting
// point's answers through the one handshake the desktop's links use, and is
// open once the two players are paired. A connection lost after that is
// tried again with the seat's token for as long as the rejoin time lasts:
// meanwhile the link is connecting, what is sent waits, and the session
// reads {"v":1,"t":"away"} and, once the link is back, {"v":1,"t":"back"}.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/link.h"
#include "platform/virtual_clock.h"
#include "wire/client_handshake.h"

namespace host::browser {

class PageLink : public net::Link {
 public:
  using Nanoseconds = platform::Nanoseconds;

  // Connects to `url` (ws://HOST:PORT/) at once and says `hello` there.
  PageLink(std::string url, wire::Hello hello);
  ~PageLink() override;
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  // Takes what the socket did since the last call: before every frame.
  void update();

  void send(std::string message) override;
  std::vector<std::string> receive() override;
  // Each message with its age since the socket heard it, so that the round
  // trip is the link's, not rounded up to the page's frames.
  std::vector<net::Received> receiveAged() override;
  net::LinkState state() const override { return state_; }
  std::string closedReason() const override { return reason_; }
  // Closes the link now, for `reason`.
  void close(const std::string& reason) { closeWith(reason); }
  // The code the relay gave this host (XXXXX-XXXXX); empty until it has.
  const std::string& sessionCode() const { return code_; }
  // Whether this page's own connection went and has not come back (rather
  // than the friend's, which the relay tells of by a message).
  bool ownConnectionLost() const { return ownLost_; }

 private:
  void heard(std::string message, Nanoseconds at);
  void afterGone(const wire::ClientHandshake::Gone& gone, Nanoseconds at);
  void closeWith(const std::string& reason);

  std::string url_;
  wire::ClientHandshake handshake_;
  std::deque<std::string> waiting_;
  std::vector<std::pair<std::string, Nanoseconds>> arrived_;  // and when, on the page's clock
  net::LinkState state_ = net::LinkState::Connecting;
  std::string reason_;
  std::string code_;
  bool ownLost_ = false;
  std::optional<wire::ClientHandshake::Clock::time_point> retryAt_;
};

}  // namespace host::browser
