#pragma once
// The relay: listens on one port for the hosts and joiners of many online
// games at once. A host's hello opens a pairing under a new session code; a
// join or rejoin goes to the pairing of its code. Each pairing keeps its own
// clocks and limits, and leaves the relay's table when it ends. Used on its
// io_context's thread only.

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "wire/connection.h"
#include "wire/doorway.h"
#include "wire/handshake.h"
#include "wire/limits.h"
#include "wire/pairing.h"

namespace relay {

struct Settings {
  std::string address = "0.0.0.0";
  std::uint16_t port = 7401;
  std::size_t maxSessions = 1000;  // hosts beyond it are refused
  wire::Limits limits;
};

class Relay {
 public:
  // Listens at once; throws boost::system::system_error when it cannot.
  Relay(boost::asio::io_context& context, const Settings& settings);
  std::uint16_t port() const { return doorway_.port(); }
  // The games open now, waiting or paired.
  std::size_t sessions() const { return pairings_.size(); }

 private:
  void onHello(const std::shared_ptr<wire::Connection>& connection, const wire::Hello& hello);
  void openPairing(const std::shared_ptr<wire::Connection>& host);
  std::string unusedCode() const;

  boost::asio::io_context& context_;
  Settings settings_;
  std::unordered_map<std::string, std::shared_ptr<wire::Pairing>> pairings_;
  wire::Doorway doorway_;
};

}  // namespace relay
