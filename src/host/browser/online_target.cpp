/*
 * Works out the URL to open and the hello to send from two strings. The relay's URL is split into
 * scheme and address first, and a malformed one just counts as no relay. With nothing to join,
 * that relay is required and the hello is a host's; otherwise wire::joinTarget gets the join text
 * and the relay, and its result supplies the address and the code.
 */
#include "host/browser/online_target.h"

#include <optional>

#include "wire/join_target.h"

namespace host::browser {

namespace {

// The scheme of a WebSocket address and the rest after it.
struct Split {
  // Views a string literal, whereas rest views the caller's url and must not outlive it.
  std::string_view scheme;
  std::string_view rest;
};

std::optional<Split> splitScheme(std::string_view url) {
  for (const std::string_view scheme : {std::string_view("ws"), std::string_view("wss")}) {
    const std::size_t length = scheme.size() + 3;
    if (url.substr(0, length) == std::string(scheme) + "://")
      return Split{scheme, url.substr(length)};
  }
  return std::nullopt;
}

std::string urlOf(std::string_view scheme, const wire::Address& address) {
  const bool bracketed = address.host.find(':') != std::string::npos;
  const std::string host = bracketed ? "[" + address.host + "]" : address.host;
  return std::string(scheme) + "://" + host + ":" + address.port + "/";
}

}  // namespace

OnlineTarget onlineTarget(std::string_view relayUrl, std::string_view join) {
  std::optional<wire::Address> relay;
  std::string_view scheme = "ws";
  if (const auto split = splitScheme(relayUrl)) {
    std::string_view hostPort = split->rest;
    if (!hostPort.empty() && hostPort.back() == '/') hostPort.remove_suffix(1);
    relay = wire::readAddress(hostPort);
    // A relay address that carries a session code counts as no relay.
    if (relay && !relay->code.empty()) relay.reset();
    scheme = split->scheme;
  }
  if (join.empty()) {
    if (!relay) throw wire::JoinError("the relay's address is not ws://HOST:PORT/");
    return {urlOf(scheme, *relay), wire::Hello{wire::Role::Host, "", ""}};
  }
  const wire::Address target = wire::joinTarget(join, relay);
  // A game that listens itself speaks plain WebSocket; a relay as the page has it.
  const bool throughRelay = relay && target.host == relay->host && target.port == relay->port;
  return {urlOf(throughRelay ? scheme : "ws", target),
          wire::Hello{wire::Role::Join, target.code, ""}};
}

}  // namespace host::browser
