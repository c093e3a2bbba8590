#pragma once
// The relay's limits on who comes in, counted on each client's address:
// connections open at once over the whole relay and from one address, and
// hellos a second from one address (each join is one guess at a code).
// Addresses nobody is connected from and whose hellos have all come back
// are forgotten every few seconds. Used on its io_context's thread only.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "wire/doorway.h"
#include "wire/rate_limit.h"

namespace relay {

struct GateLimits {
  std::size_t connections = 20'000;        // over the whole relay
  std::size_t connectionsPerAddress = 64;  // from one address
  double hellosPerSecond = 5;              // from one address, steady
  double helloBurst = 20;                  // and at once
};

class Gate {
 public:
  Gate(boost::asio::io_context& context, const GateLimits& limits);
  ~Gate();
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  // A new connection from the address: counted while it stays, refused
  // with a reason when the relay or that address has too many.
  wire::Admission admit(const boost::asio::ip::address& from);
  // A hello from the address; false when it sends them too fast.
  bool hello(const boost::asio::ip::address& from);
  std::size_t connections() const { return connections_; }

 private:
  struct Visitor {
    std::size_t connections = 0;
    wire::RateLimit hellos;
  };
  Visitor& visitor(const std::string& from);
  void sweep();

  GateLimits limits_;
  std::unordered_map<std::string, Visitor> visitors_;
  std::size_t connections_ = 0;
  boost::asio::steady_timer sweeper_;
  // Whether the gate is still there when a connection's ticket goes.
  std::shared_ptr<Gate*> alive_;
};

}  // namespace relay
