#pragma once
// The relay: listens on one port for the hosts and joiners of many online
// games at once. A host's hello opens a pairing under a new session code; a
// join or rejoin goes to the pairing of its code. Each pairing keeps its own
// clocks and limits, and leaves the relay's table when it ends. At its door
// a gate limits the connections and hellos of each address, and every
// connection's outgoing backlog is bounded, alone and all together. Asked
// to drain, it takes no new game, ends the games still waiting for a
// friend, and lets the others play to their end or to a bound. Used on its
// io_context's thread only.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "relay/gate.h"
#include "wire/connection.h"
#include "wire/doorway.h"
#include "wire/handshake.h"
#include "wire/limits.h"
#include "wire/pairing.h"

namespace relay {

struct Settings {
  std::string address = "0.0.0.0";
  std::uint16_t port = 7401;
  // Hosts beyond it are refused: about what one core passes with a p99
  // added delay well under 5 ms, at a game's 40 messages a second each way.
  std::size_t maxSessions = 400;
  std::size_t waitingHostsPerAddress = 8;  // hosts nobody joined yet, from one address
  wire::Limits limits;
  GateLimits gate;
  // A game's messages are small: a reader that lets tens of kilobytes wait
  // for two seconds does not keep up; a megabyte is too much at once.
  wire::Backlog backlog{1024 * 1024, 64 * 1024, std::chrono::seconds(2)};
  std::size_t backlogBudget = 64 * 1024 * 1024;  // over every connection
};

// What the relay counts for its operator.
struct Counters {
  std::size_t games = 0;        // open now, waiting or paired
  std::size_t connections = 0;  // open now
  std::uint64_t gamesOpened = 0;
  std::uint64_t messages = 0;                     // passed from one player to the other
  std::map<std::string, std::uint64_t> refusals;  // by reason
};

class Relay {
 public:
  // Listens at once; throws boost::system::system_error when it cannot.
  Relay(boost::asio::io_context& context, const Settings& settings);
  std::uint16_t port() const { return doorway_.port(); }
  // The games open now, waiting or paired.
  std::size_t sessions() const { return pairings_.size(); }
  Counters counters() const;
  // Takes no new host from now on and ends the games nobody has joined;
  // the others end by themselves or, at the bound, all at once. onDrained
  // runs once no game is left.
  void drain(std::chrono::steady_clock::duration bound, std::function<void()> onDrained);

 private:
  void onHello(const std::shared_ptr<wire::Connection>& connection, const wire::Hello& hello,
               const boost::asio::ip::address& from);
  void openPairing(const std::shared_ptr<wire::Connection>& host,
                   const boost::asio::ip::address& from);
  void refuse(const std::shared_ptr<wire::Connection>& connection, const std::string& reason);
  std::size_t waitingHostsFrom(const std::string& from) const;
  void ended(const std::string& code);
  std::string unusedCode() const;
  wire::DoorRules doorRules();

  boost::asio::io_context& context_;
  Settings settings_;
  std::unordered_map<std::string, std::shared_ptr<wire::Pairing>> pairings_;
  std::unordered_map<std::string, std::string> hostAddresses_;  // by code
  Gate gate_;
  Counters counters_;
  bool draining_ = false;
  std::function<void()> onDrained_;
  boost::asio::steady_timer drainBound_;
  wire::Doorway doorway_;
};

// The counters as one JSON object.
std::string countersJson(const Counters& counters);

}  // namespace relay
