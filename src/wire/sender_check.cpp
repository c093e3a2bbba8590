#include "wire/sender_check.h"

#include <nlohmann/json.hpp>

#include "wire/handshake.h"

namespace wire {

std::string senderFault(const std::string& message, int player) {
  const nlohmann::json json = nlohmann::json::parse(message, nullptr, false);
  if (!json.is_object()) return "a message was malformed";
  const auto version = json.find("v");
  const auto type = json.find("t");
  if (version == json.end() || *version != protocolVersion || type == json.end() ||
      !type->is_string() || isConnectionMessage(type->get<std::string>())) {
    return "a message was malformed";
  }
  // A log marked "yours" hands the receiver its own player's keys as the
  // sender has them, the other player's number in it: the receiver takes
  // them only as its own past, checked against what it still knows.
  const auto yours = json.find("yours");
  const bool returned = *type == "log" && yours != json.end() && *yours == true;
  const auto sender = json.find("player");
  if (sender != json.end() && *sender != player && !(returned && *sender == 3 - player))
    return "keys were sent as the other player";
  // The joiner may hand a game that went on back to a host that comes
  // back to it, never start one.
  const auto rejoin = json.find("rejoin");
  const bool handedBack = rejoin != json.end() && *rejoin == true;
  if (*type == "start" && player != 1 && !handedBack) return "only the host starts a game";
  return {};
}

}  // namespace wire
