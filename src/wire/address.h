#pragma once
// Where to find the other game or the relay, as a player writes it:
// HOST:PORT, or HOST:PORT/CODE for a game that listens itself; an IPv6
// address in brackets ([::1]:7401).

#include <optional>
#include <string>
#include <string_view>

namespace wire {

struct Address {
  std::string host;
  std::string port;
  std::string code;  // canonical; empty when none was given
};

// The address, or nothing when the text is none (no port, a port out of
// range, a code that is no code).
std::optional<Address> readAddress(std::string_view text);

}  // namespace wire
