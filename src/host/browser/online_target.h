#pragma once
// Where the page's online game connects: the WebSocket address and the
// hello to say there, from the relay's address as the page has it
// (ws://HOST:PORT/ or wss://HOST:PORT/) and what the player gave to join (a
// session code through the relay, or HOST:PORT/CODE straight to a game that
// listens itself; nothing to host through the relay).

#include <string>
#include <string_view>

#include "wire/handshake.h"

namespace host::browser {

struct OnlineTarget {
  std::string url;  // ws://HOST:PORT/
  wire::Hello hello;
};

// Throws wire::JoinError, saying why in a player's words, when the relay's
// address or the join names nowhere to go.
OnlineTarget onlineTarget(std::string_view relayUrl, std::string_view join);

}  // namespace host::browser
