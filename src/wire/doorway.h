#pragma once
// The door of a meeting point: accepts TCP connections, does the WebSocket
// handshake and waits for the first message, a hello; a connection that
// does neither in the hello time is dropped, one that says something else
// than a hello is refused. Used on
// its io_context's thread only, and kept until that thread has stopped.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "wire/connection.h"
#include "wire/handshake.h"
#include "wire/limits.h"

namespace wire {

class Doorway {
 public:
  using OnHello = std::function<void(std::shared_ptr<Connection> connection, const Hello& hello)>;

  // Listens at once; throws boost::system::system_error when it cannot.
  Doorway(boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& where,
          Limits::Duration helloWait, OnHello onHello);
  // The port listened on (the one chosen when 0 was asked for).
  std::uint16_t port() const { return port_; }
  // Accepts no more connections.
  void close();

 private:
  void accept();
  void handshake(boost::asio::ip::tcp::socket socket);
  void greet(const std::shared_ptr<Connection>& connection);

  boost::asio::io_context& context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  Limits::Duration helloWait_;
  OnHello onHello_;
  std::uint16_t port_ = 0;
};

// The address to listen on: a numeric IPv4 or IPv6 address and a port.
boost::asio::ip::tcp::endpoint listenEndpoint(const std::string& address, std::uint16_t port);

}  // namespace wire
