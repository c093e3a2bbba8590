#pragma once
// The door of a meeting point: accepts TCP connections, reads the HTTP
// request, does the WebSocket upgrade and waits for the first message, a
// hello; a connection that does neither in the hello time is dropped, one
// that says something else than a hello is refused with the reason. A
// request that asks no upgrade gets a plain answer: the door's health
// (GET /health: 200 while it takes new games, 503 while it does not) and,
// to the machine itself only, what the door's owner counts (GET /counters).
// The owner's rules may refuse a connection, with a reason the client
// reads, and bound what waits to go out to it. Used on its io_context's
// thread only, and kept until that thread has stopped.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wire/connection.h"
#include "wire/handshake.h"
#include "wire/limits.h"

namespace wire {

// Whether a new connection may come in, and what is kept for as long as it
// stays (its place in its owner's counts).
struct Admission {
  std::string refusal;  // empty: it comes in
  std::shared_ptr<void> ticket;
};

// What the owner of a door asks of each connection; the defaults let every
// connection in and give it the backlog a game's own connection has.
struct DoorRules {
  std::function<Admission(const boost::asio::ip::address& from)> admit;
  Backlog backlog;
  std::shared_ptr<BacklogBudget> budget;
  // Whether the door takes new games (its health), and what it counts,
  // one JSON object.
  std::function<bool()> healthy;
  std::function<std::string()> counters;
};

class Doorway {
 public:
  using OnHello = std::function<void(std::shared_ptr<Connection> connection, const Hello& hello,
                                     const boost::asio::ip::address& from)>;

  // Listens at once; throws boost::system::system_error when it cannot.
  Doorway(boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& where,
          Limits::Duration helloWait, OnHello onHello, DoorRules rules = {});
  // The port listened on (the one chosen when 0 was asked for).
  std::uint16_t port() const { return port_; }
  // Accepts no more connections.
  void close();

 private:
  void accept();
  void readRequest(boost::asio::ip::tcp::socket socket);
  struct Request;
  void upgrade(const std::shared_ptr<Connection::Stream>& stream,
               const boost::asio::ip::address& from, const std::shared_ptr<Request>& request,
               const Admission& admission);
  void greet(const std::shared_ptr<Connection>& connection, const boost::asio::ip::address& from);

  boost::asio::io_context& context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  Limits::Duration helloWait_;
  OnHello onHello_;
  DoorRules rules_;
  std::uint16_t port_ = 0;
};

// The address to listen on: a numeric IPv4 or IPv6 address and a port.
boost::asio::ip::tcp::endpoint listenEndpoint(const std::string& address, std::uint16_t port);

}  // namespace wire
