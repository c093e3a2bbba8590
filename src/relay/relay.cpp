/*
 * Pairs hosts with the players who join them by code. The doorway admits connections through the
 * gate and passes each hello on; a hello then either opens a new pairing under a fresh code or is
 * handed to the pairing its code names. A pairing reports its end through a callback that removes
 * it from both maps, which hold the same codes. Draining stops new pairings, ends the waiting ones
 * and reports once none is left or the time bound has ended the rest.
 */
#include "relay/relay.h"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>
#include <utility>

#include "wire/code.h"

namespace relay {

Relay::Relay(boost::asio::io_context& context, const Settings& settings)
    : context_(context),
      settings_(settings),
      gate_(context, settings.gate),
      drainBound_(context),
      doorway_(
          context, wire::listenEndpoint(settings.address, settings.port), settings.limits.hello,
          [this](const std::shared_ptr<wire::Connection>& connection, const wire::Hello& hello,
                 const boost::asio::ip::address& from) { onHello(connection, hello, from); },
          doorRules()) {}

wire::DoorRules Relay::doorRules() {
  wire::DoorRules rules;
  rules.admit = [this](const boost::asio::ip::address& from) {
    wire::Admission admission = gate_.admit(from);
    // Refusals at the door are counted here, those after a hello in refuse(), both in the same
    // table by reason text.
    if (!admission.refusal.empty()) ++counters_.refusals[admission.refusal];
    return admission;
  };
  rules.backlog = settings_.backlog;
  rules.budget = std::make_shared<wire::BacklogBudget>();
  rules.budget->most = settings_.backlogBudget;
  rules.healthy = [this] { return !draining_; };
  rules.counters = [this] { return countersJson(counters()); };
  return rules;
}

Counters Relay::counters() const {
  // Games and connections are read at the moment of the call; the other counters are running
  // totals.
  Counters now = counters_;
  now.games = pairings_.size();
  now.connections = gate_.connections();
  return now;
}

void Relay::refuse(const std::shared_ptr<wire::Connection>& connection, const std::string& reason) {
  ++counters_.refusals[reason];
  connection->finish(wire::refusedMessage(reason));
}

void Relay::onHello(const std::shared_ptr<wire::Connection>& connection, const wire::Hello& hello,
                    const boost::asio::ip::address& from) {
  // Each join is a guess at a code: an address may make only so many.
  if (!gate_.hello(from)) {
    refuse(connection, "too many hellos from your address; try again later");
    return;
  }
  // A host that sends a code is not given a new game: it goes through the lookup below, like a
  // player who joins.
  if (hello.role == wire::Role::Host && hello.code.empty()) {
    openPairing(connection, from);
    return;
  }
  const auto found = pairings_.find(hello.code);
  if (found == pairings_.end()) {
    refuse(connection, "no game with that code");
    return;
  }
  // The pairing may end inside: it must outlive the call.
  const std::shared_ptr<wire::Pairing> pairing = found->second;
  pairing->admit(connection, hello);
}

void Relay::openPairing(const std::shared_ptr<wire::Connection>& host,
                        const boost::asio::ip::address& from) {
  const std::string address = from.to_string();
  if (draining_) {
    refuse(host, "the relay is closing; host the game again in a moment");
  } else if (pairings_.size() >= settings_.maxSessions) {
    refuse(host, "the relay is full; try again later");
  } else if (waitingHostsFrom(address) >= settings_.waitingHostsPerAddress) {
    refuse(host, "too many games waiting for a friend from your address");
  } else {
    const std::string code = unusedCode();
    auto pairing = std::make_shared<wire::Pairing>(context_, code, settings_.limits,
                                                   [this, code] { ended(code); });
    pairing->countPassed(counters_.messages);
    // Both maps are filled before the host is seated, so a pairing that ends during seating is
    // found and removed by ended().
    pairings_.emplace(code, pairing);
    hostAddresses_.emplace(code, address);
    ++counters_.gamesOpened;
    host->deliver(wire::sessionMessage(wire::shownCode(code)));
    pairing->seatHost(host);
  }
}

std::size_t Relay::waitingHostsFrom(const std::string& from) const {
  std::size_t waiting = 0;
  // Scans every open game; at() relies on both maps holding the same codes.
  for (const auto& [code, address] : hostAddresses_) {
    if (address == from && pairings_.at(code)->waiting()) ++waiting;
  }
  return waiting;
}

void Relay::ended(const std::string& code) {
  pairings_.erase(code);
  hostAddresses_.erase(code);
  // During a drain, the last pairing to go stops the time bound and reports. The exchange empties
  // the callback, so it is posted at most once.
  if (draining_ && pairings_.empty() && onDrained_) {
    drainBound_.cancel();
    // Once the pairing that ended has finished its own work.
    boost::asio::post(context_, std::exchange(onDrained_, nullptr));
  }
}

void Relay::drain(std::chrono::steady_clock::duration bound, std::function<void()> onDrained) {
  // Set before any pairing is ended, so that ended() recognises the drain and no new game can open
  // meanwhile.
  draining_ = true;
  onDrained_ = std::move(onDrained);
  // Loops over a copy, because ending a pairing can erase it from the map through ended(); the
  // copy also keeps each pairing alive during its call.
  for (const auto& each : std::vector(pairings_.begin(), pairings_.end())) {
    if (each.second->waiting()) each.second->end("the relay is closing; host the game again");
  }
  if (pairings_.empty()) {
    // The callback is already empty if ending the last waiting game has posted it.
    if (onDrained_) boost::asio::post(context_, std::exchange(onDrained_, nullptr));
    return;
  }
  drainBound_.expires_after(bound);
  drainBound_.async_wait([this](boost::system::error_code error) {
    // A cancelled wait arrives here as an error, and nothing is left to end.
    if (error) return;
    for (const auto& each : std::vector(pairings_.begin(), pairings_.end()))
      each.second->end("the relay closed");
  });
}

std::string Relay::unusedCode() const {
  for (;;) {
    // The canonical form is the map key; the host is shown the form shownCode() makes of it. Codes
    // already in use are drawn again.
    std::string code = *wire::canonicalCode(wire::randomSessionCode());
    if (!pairings_.contains(code)) return code;
  }
}

std::string countersJson(const Counters& counters) {
  nlohmann::ordered_json json;
  json["games"] = counters.games;
  json["connections"] = counters.connections;
  json["gamesOpened"] = counters.gamesOpened;
  json["messages"] = counters.messages;
  // Created up front so that the key is present, as an empty object, even before the first
  // refusal.
  json["refusals"] = nlohmann::ordered_json::object();
  for (const auto& [reason, count] : counters.refusals) json["refusals"][reason] = count;
  return json.dump();
}

}  // namespace relay
