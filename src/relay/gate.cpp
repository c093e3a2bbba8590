/*
 * Counts open connections and hellos for each client address and turns away what exceeds the
 * limits. Admitting takes a place and hands back a ticket; destroying the ticket gives the place
 * back. A timer that re-arms itself drops records of idle addresses. Tickets and timer handlers
 * reach the gate through a shared pointer to it, so either may outlast it.
 */
#include "relay/gate.h"

#include <chrono>

namespace relay {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto sweepPeriod = std::chrono::seconds(10);

}  // namespace

Gate::Gate(boost::asio::io_context& context, const GateLimits& limits)
    : limits_(limits), sweeper_(context), alive_(std::make_shared<Gate*>(this)) {
  sweep();
}

// From here on, tickets and a pending sweep handler find null and do nothing.
Gate::~Gate() { *alive_ = nullptr; }

Gate::Visitor& Gate::visitor(const std::string& from) {
  auto found = visitors_.find(from);
  if (found == visitors_.end()) {
    found = visitors_
                .emplace(from, Visitor{0, wire::RateLimit(limits_.hellosPerSecond,
                                                          limits_.helloBurst, Clock::now())})
                .first;
  }
  return found->second;
}

wire::Admission Gate::admit(const boost::asio::ip::address& from) {
  const std::string key = from.to_string();
  Visitor& each = visitor(key);
  wire::Admission admission;
  // Refused connections count too: with a limit of 64 per address, the 65th is refused and raises
  // the count to 65 until its ticket goes.
  if (connections_ >= limits_.connections) {
    admission.refusal = "the relay is full; try again later";
  } else if (each.connections >= limits_.connectionsPerAddress) {
    admission.refusal = "too many connections from your address";
  }
  ++connections_;
  ++each.connections;
  // Counted until the connection is gone, refused or not: a refused one
  // still holds a socket until its close is done.
  admission.ticket = std::shared_ptr<void>(nullptr, [alive = alive_, key](void*) {
    Gate* gate = *alive;
    if (!gate) return;
    --gate->connections_;
    if (const auto found = gate->visitors_.find(key); found != gate->visitors_.end())
      --found->second.connections;
  });
  return admission;
}

bool Gate::hello(const boost::asio::ip::address& from) {
  return visitor(from.to_string()).hellos.take(Clock::now());
}

void Gate::sweep() {
  const Clock::time_point now = Clock::now();
  // Records with open connections must stay, or their tickets would find nothing to count down.
  std::erase_if(visitors_, [&](const auto& entry) {
    return entry.second.connections == 0 && entry.second.hellos.full(now);
  });
  sweeper_.expires_after(sweepPeriod);
  sweeper_.async_wait([alive = alive_](boost::system::error_code error) {
    if (!error && *alive) (*alive)->sweep();
  });
}

}  // namespace relay
