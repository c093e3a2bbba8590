#include "host/online/online_session.h"

#include <utility>
#include <vector>

#include "platform/random.h"
#include "wire/client_link.h"
#include "wire/handshake.h"
#include "wire/join.h"
#include "wire/listening_link.h"

namespace host::online {

namespace {

// HOST:PORT as a player writes it, an IPv6 address in brackets.
std::string shownAddress(const std::string& host, const std::string& port) {
  const bool six = host.find(':') != std::string::npos;
  return (six ? "[" + host + "]" : host) + ":" + port;
}

bool listensEverywhere(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

}  // namespace

OnlineSession::OnlineSession(const OnlineOptions& options, std::int64_t clock,
                             std::optional<std::uint32_t> seed)
    : options_(options) {
  net::PeerOptions peerOptions;
  if (options.side == Side::Join) {
    auto link = wire::joinLink(options.join, options.relay);
    client_ = link.get();
    link_ = std::move(link);
    peerOptions.player = net::Player::Two;
  } else {
    if (options.relay) {
      auto link =
          std::make_unique<wire::ClientLink>(options.relay->host, options.relay->port,
                                             wire::Hello{wire::Role::Host, options.code, ""});
      client_ = link.get();
      link_ = std::move(link);
    } else {
      auto link = std::make_unique<wire::ListeningLink>(options.listenAddress, options.port,
                                                        wire::Limits{}, options.code);
      listening_ = link.get();
      link_ = std::move(link);
    }
    // The game the friend joins starts as one on this machine alone would:
    // at the time of day, the generator seeded from it.
    peerOptions.clock = clock;
    peerOptions.seed = seed.value_or(static_cast<std::uint32_t>(clock % platform::Random::modulus));
    // A host come back takes the game that went on from the joiner instead.
    peerOptions.comesBack = !options.code.empty();
  }
  watch_.emplace(*link_);
  peer_.emplace(peerOptions, *watch_);
}

OnlineSession::~OnlineSession() = default;

void OnlineSession::advanceTo(Nanoseconds now, std::ostream& news, const std::string& program) {
  if (!told_) tellFriendsWay(news, program);
  watch_->update(*peer_, now);
  peer_->advanceTo(now);
  // A link that closes before the game began (refused, no such code) has
  // no game to pause: the session is over.
  if (!began() && link_->state() == net::LinkState::Closed && failure_.empty()) {
    failure_ = link_->closedReason();
    if (failure_.empty()) failure_ = "the connection closed";
  }
}

void OnlineSession::tellFriendsWay(std::ostream& news, const std::string& program) {
  const std::string lead = program + ": ";
  if (options_.side == Side::Join) {
    told_ = true;
    return;
  }
  std::vector<std::string> joins;
  if (listening_ != nullptr) {
    const std::string code = listening_->sessionCode();
    news << lead << "session code " << code << ", listening on port " << listening_->port() << '\n';
    if (listensEverywhere(options_.listenAddress)) {
      for (const std::string& address : wire::shareableAddresses(listening_->port(), code)) {
        joins.push_back(address);
      }
    } else {
      joins.push_back(shownAddress(options_.listenAddress, std::to_string(listening_->port())) +
                      "/" + code);
    }
  } else {
    const std::string code = client_->sessionCode();
    if (code.empty()) return;  // the relay has not answered yet
    const std::string relay = shownAddress(options_.relay->host, options_.relay->port);
    news << lead << "session code " << code << " at the relay " << relay << '\n';
    joins.push_back(code + " --relay " + relay);
  }
  for (const std::string& join : joins) {
    news << lead << "the friend joins with: kiemura --join " << join << '\n';
  }
  if (joins.empty()) {
    news << lead << "this machine has no address a friend could reach but its own\n";
  }
  news << std::flush;
  told_ = true;
}

std::string OnlineSession::endReason() const {
  return failure_.empty() ? peer_->status().reason : failure_;
}

std::string OnlineSession::statusLine() const {
  return failure_.empty() ? peer_->status().line() : "ended: " + failure_;
}

}  // namespace host::online
