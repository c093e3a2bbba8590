/*
 * Tries the text as a bare code first, then as an address that must carry a code.
 */
#include "wire/join_target.h"

#include "wire/code.h"

namespace wire {

Address joinTarget(std::string_view text, const std::optional<Address>& relay) {
  if (const auto code = canonicalCode(text)) {
    if (!relay) throw JoinError("a session code needs a relay to ask; or give HOST:PORT/CODE");
    // The relay's host and port are kept; the code in this copy is replaced by the player's.
    Address target = *relay;
    target.code = *code;
    return target;
  }
  const auto address = readAddress(text);
  if (!address) throw JoinError("not a session code nor HOST:PORT/CODE");
  if (address->code.empty())
    throw JoinError("the friend's game also needs its code: HOST:PORT/CODE");
  return *address;
}

}  // namespace wire
