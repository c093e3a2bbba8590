#pragma once
// A pairing fed any sequence of connections, hellos, messages and
// connections lost or closed, as bytes choose them, must keep its seats:
// at most two players seated at once, no seat given while another holds
// it, and no message passed to a player but from the other seat, as sent
// by that seat's own player.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace robustness {

// What the pairing did wrong with the sequence `bytes` chose; nothing when
// it kept its seats.
std::optional<std::string> pairingProblem(std::span<const std::uint8_t> bytes);

}  // namespace robustness
