#pragma once
// The joiner's link for what the player gave (join_target.h), and the
// addresses a listening host gives its friend.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/address.h"
#include "wire/client_link.h"
#include "wire/join_target.h"

namespace wire {

// The joiner's link for the text (see joinTarget).
std::unique_ptr<ClientLink> joinLink(std::string_view text, const std::optional<Address>& relay);
// HOST:PORT/CODE for each of this machine's addresses a friend may reach
// (IPv4, loopback left out), for a game listening on the port.
std::vector<std::string> shareableAddresses(std::uint16_t port, const std::string& shownCode);

}  // namespace wire
