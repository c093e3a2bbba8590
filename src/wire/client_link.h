#pragma once
// The link of a game that connects: to a relay, as its host or as the
// joiner, or to a game that listens itself. It connects to HOST:PORT (path
// "/"), says its hello and is open once the meeting point has paired the two
// players. A connection lost after that is tried again with the seat's token
// for as long as the rejoin time lasts: meanwhile the link is connecting,
// what is sent waits, and the session reads {"v":1,"t":"away"} and, once the
// link is back, {"v":1,"t":"back"}.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "wire/client_handshake.h"
#include "wire/connection.h"
#include "wire/io_thread.h"
#include "wire/limits.h"
#include "wire/mailbox.h"

namespace wire {

class ClientLink : public net::Link {
 public:
  ClientLink(std::string host, std::string port, Hello hello,
             Limits::Duration rejoinTime = Limits{}.rejoin);
  ~ClientLink() override;
  ClientLink(const ClientLink&) = delete;
  ClientLink& operator=(const ClientLink&) = delete;

  void send(std::string message) override;
  std::vector<std::string> receive() override;
  std::vector<net::Received> receiveAged() override;
  net::LinkState state() const override;
  std::string closedReason() const override;
  // The code the relay gave this host (XXXXX-XXXXX); empty until it has.
  std::string sessionCode() const;
  // 1 or 2 once paired; 0 before.
  int player() const;
  // The seat's token once paired: with the code, what a new link needs to
  // come back to the seat (Role::Rejoin) within the rejoin time.
  std::string token() const;

 private:
  void connect();
  void onConnected(const std::shared_ptr<Connection::Stream>& stream);
  void onMessage(std::string message);
  void onLost(const std::string& reason);
  void onConnectFailed(const boost::system::error_code& error);
  void afterGone(const ClientHandshake::Gone& gone);
  void retryLater();
  void closeWith(const std::string& reason);

  IoThread io_;  // first: the last to go, after everything that uses it
  Mailbox mailbox_;
  std::string host_;
  std::string port_;
  ClientHandshake handshake_;
  boost::asio::ip::tcp::resolver resolver_;
  boost::asio::steady_timer retry_;
  std::shared_ptr<Connection> connection_;
  std::deque<std::string> waiting_;
  bool closed_ = false;
};

}  // namespace wire
