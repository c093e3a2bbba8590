#pragma once
// What the readers of a player's words for where to play must do with any
// text: a session code read is canonical and reads again as itself, also as
// players see it; an address read writes back as one that reads the same;
// a join either names a game, with its code, or is refused in words.

#include <optional>
#include <string>
#include <string_view>

namespace robustness {

// What canonicalCode, readAddress or joinTarget did wrong with `text`
// (joinTarget with a relay when `withRelay`); nothing when they did right.
// Any exception but a JoinError passes out.
std::optional<std::string> addressProblem(std::string_view text, bool withRelay);

}  // namespace robustness
