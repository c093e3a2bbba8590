/*
 * Brings hosts and joiners together by session code. The doorway hands over each connection with
 * its hello: a host without a code gets a new pairing, and any other hello goes to the pairing its
 * code names or is refused. A pairing leaves the table through the callback given to it here.
 */
#include "relay/relay.h"

#include "wire/code.h"

namespace relay {

Relay::Relay(boost::asio::io_context& context, const Settings& settings)
    : context_(context),
      settings_(settings),
      doorway_(context, wire::listenEndpoint(settings.address, settings.port),
               settings.limits.hello,
               [this](const std::shared_ptr<wire::Connection>& connection,
                      const wire::Hello& hello) { onHello(connection, hello); }) {}

void Relay::onHello(const std::shared_ptr<wire::Connection>& connection, const wire::Hello& hello) {
  if (hello.role == wire::Role::Host && hello.code.empty()) {
    openPairing(connection);
    return;
  }
  const auto found = pairings_.find(hello.code);
  if (found == pairings_.end()) {
    connection->finish(wire::refusedMessage("no game with that code"));
    return;
  }
  // The pairing may end inside: it must outlive the call.
  const std::shared_ptr<wire::Pairing> pairing = found->second;
  pairing->admit(connection, hello);
}

void Relay::openPairing(const std::shared_ptr<wire::Connection>& host) {
  if (pairings_.size() >= settings_.maxSessions) {
    host->finish(wire::refusedMessage("the relay is full; try again later"));
    return;
  }
  const std::string code = unusedCode();
  // The callback keeps its own copy of the code, since it can run after this function has
  // returned.
  auto pairing = std::make_shared<wire::Pairing>(context_, code, settings_.limits,
                                                 [this, code] { pairings_.erase(code); });
  // In the table before the host is seated, so that a pairing ending during seating finds its
  // entry to erase.
  pairings_.emplace(code, pairing);
  host->deliver(wire::sessionMessage(wire::shownCode(code)));
  pairing->seatHost(host);
}

std::string Relay::unusedCode() const {
  for (;;) {
    std::string code = *wire::canonicalCode(wire::randomSessionCode());
    if (!pairings_.contains(code)) return code;
  }
}

}  // namespace relay
