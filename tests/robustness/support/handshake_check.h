#pragma once
// What the readers of the connection's own messages must do with any text:
// a hello read names its role and, but for a host that begins, a canonical
// code, and writes back as the same hello; a server's message read as a
// session, a seat or an end writes back as the same reply. And what the
// relay's side of the WebSocket upgrade must do with any bytes a client
// sends: answer or refuse them, then take at most one whole message of no
// more than the message limit, which is read as a hello.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace robustness {

// What readHello or readReply did wrong with `text`; nothing when they did right.
std::optional<std::string> handshakeProblem(std::string_view text);
// What the upgrade did wrong with `bytes` as all a client sent.
std::optional<std::string> upgradeProblem(std::span<const std::uint8_t> bytes);

}  // namespace robustness
