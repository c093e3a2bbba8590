#pragma once
// How a player asks for an online game: to host one (listening itself, or
// registered at a relay) or to join a friend's.

#include <cstdint>
#include <optional>
#include <string>

#include "wire/address.h"

namespace host::online {

// The port a hosting game listens on unless told.
inline constexpr std::uint16_t defaultPort = 7400;

enum class Side { Host, Join };

struct OnlineOptions {
  Side side = Side::Host;
  // A host that listens itself: where (every address of the machine unless
  // told) and on which port (0: any free one).
  std::string listenAddress = "0.0.0.0";
  std::uint16_t port = defaultPort;
  // The relay to meet at, if any.
  std::optional<wire::Address> relay;
  // What the joiner gives: HOST:PORT/CODE, or a bare code with a relay.
  std::string join;
  // A host whose program stopped comes back to its game with its code
  // (canonical); empty for a new game.
  std::string code;
};

}  // namespace host::online
