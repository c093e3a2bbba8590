#pragma once
// What a peer may send to the other once they are paired: a JSON object of
// this version with a type of the game's own, keys only for its own player
// (or, in a log marked "yours", the receiver's keys handed back to it), and a
// start only from the host. Checked where the messages pass, by the
// relay or by the game that listens itself.

#include <string>

namespace wire {

// Why a message from the given player (1 or 2) may not pass, in words the
// refused player reads; empty when it may.
std::string senderFault(const std::string& message, int player);

}  // namespace wire
