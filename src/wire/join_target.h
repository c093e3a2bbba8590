#pragma once
// What a player gives to join a friend's game, turned into where to
// connect: HOST:PORT/CODE joins a game that listens itself, a bare CODE
// joins through the relay.

#include <optional>
#include <stdexcept>
#include <string_view>

#include "wire/address.h"

namespace wire {

// A join that names no game, with the reason in a player's words.
class JoinError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Where a join connects and with which code; throws JoinError when the text
// is neither form, or is a bare code with no relay to ask.
Address joinTarget(std::string_view text, const std::optional<Address>& relay);

}  // namespace wire
