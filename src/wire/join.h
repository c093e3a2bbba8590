#pragma once
// What a player gives to join a friend's game, turned into where to
// connect: HOST:PORT/CODE joins a game that listens itself, a bare CODE
// joins through the relay. And the addresses a listening host gives its
// friend.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wire/address.h"
#include "wire/client_link.h"

namespace wire {

// A join that names no game, with the reason in a player's words.
class JoinError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Where a join connects and with which code; throws JoinError when the text
// is neither form, or is a bare code with no relay to ask.
Address joinTarget(std::string_view text, const std::optional<Address>& relay);
// The joiner's link for the text (see joinTarget).
std::unique_ptr<ClientLink> joinLink(std::string_view text, const std::optional<Address>& relay);
// HOST:PORT/CODE for each of this machine's addresses a friend may reach
// (IPv4, loopback left out), for a game listening on the port.
std::vector<std::string> shareableAddresses(std::uint16_t port, const std::string& shownCode);

}  // namespace wire
