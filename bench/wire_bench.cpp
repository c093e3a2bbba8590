// Online play's wire on loopback: the round trip of a small message between
// two players, through the relay and straight to a game that listens
// itself, and the bytes per second the relay passes from one player to the
// other at the sizes a game sends (a key event's message, a catch-up).

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "relay/relay_thread.h"
#include "wire/client_link.h"
#include "wire/code.h"
#include "wire/listening_link.h"

namespace {

using net::LinkState;
using wire::ClientLink;
using wire::Hello;
using wire::Role;

// The size of a message that carries one key event.
constexpr std::size_t keyMessageBytes = 60;

std::string messageOf(std::size_t bytes) {
  const std::string head = R"({"v":1,"t":"bench","f":")";
  return head + std::string(bytes > head.size() + 2 ? bytes - head.size() - 2 : 0, 'x') + "\"}";
}

void awaitOpen(const net::Link& link) {
  while (link.state() == LinkState::Connecting) {
  }
  if (link.state() != LinkState::Open)
    throw std::runtime_error("the link did not open: " + link.closedReason());
}

// Waits, spinning, for `count` messages.
void receiveCount(net::Link& link, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    got += link.receive().size();
    if (link.state() == LinkState::Closed)
      throw std::runtime_error("the link closed: " + link.closedReason());
  }
}

// The benchmarks send far faster than a game does.
wire::Limits unlimited() {
  wire::Limits limits;
  limits.messagesPerSecond = 1e9;
  limits.messageBurst = 1e9;
  return limits;
}

// Two players paired through a relay on loopback.
struct RelayedPair {
  RelayedPair()
      : relay(loopback()), host(std::make_unique<ClientLink>("127.0.0.1", port(), Hello{})) {
    while (host->sessionCode().empty()) {
    }
    joiner = std::make_unique<ClientLink>(
        "127.0.0.1", port(), Hello{Role::Join, *wire::canonicalCode(host->sessionCode()), ""});
    awaitOpen(*joiner);
    awaitOpen(*host);
  }
  static relay::Settings loopback() {
    relay::Settings settings;
    settings.address = "127.0.0.1";
    settings.port = 0;
    settings.limits = unlimited();
    return settings;
  }
  std::string port() const { return std::to_string(relay.port()); }

  relay::RelayThread relay;
  std::unique_ptr<ClientLink> host;
  std::unique_ptr<ClientLink> joiner;
};

// There and back: the host sends, the joiner answers.
void roundTrips(benchmark::State& state, net::Link& host, net::Link& joiner) {
  const std::string message = messageOf(keyMessageBytes);
  for (auto _ : state) {
    host.send(message);
    receiveCount(joiner, 1);
    joiner.send(message);
    receiveCount(host, 1);
  }
}

void BM_RelayRoundTrip(benchmark::State& state) {
  RelayedPair pair;
  roundTrips(state, *pair.host, *pair.joiner);
}
BENCHMARK(BM_RelayRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DirectRoundTrip(benchmark::State& state) {
  wire::ListeningLink host("127.0.0.1", 0, unlimited());
  ClientLink joiner("127.0.0.1", std::to_string(host.port()),
                    Hello{Role::Join, *wire::canonicalCode(host.sessionCode()), ""});
  awaitOpen(joiner);
  awaitOpen(host);
  roundTrips(state, host, joiner);
}
BENCHMARK(BM_DirectRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A thousand messages of the given size from the host to the joiner.
void BM_RelayThroughput(benchmark::State& state) {
  RelayedPair pair;
  const std::string message = messageOf(static_cast<std::size_t>(state.range(0)));
  constexpr std::size_t burst = 1000;
  for (auto _ : state) {
    for (std::size_t i = 0; i < burst; ++i) pair.host->send(message);
    receiveCount(*pair.joiner, burst);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst * message.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * burst));
}
BENCHMARK(BM_RelayThroughput)
    ->Arg(keyMessageBytes)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
