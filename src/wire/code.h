#pragma once
// Session codes and rejoin tokens: the secrets that keep a seat of an online
// game for the player it was given to. Both come from the system's source of
// random bytes, never from the game's own generator.

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// The characters of a session code in their canonical form, without the dash.
inline constexpr std::size_t codeCharacters = 10;

// A new session code, 10 characters of Crockford's base32 (50 bits), as
// players see it: XXXXX-XXXXX.
std::string randomSessionCode();
// A code as a player typed it, in its canonical form: case ignored, dashes
// and spaces dropped, O read as 0 and I and L as 1; nothing when it is not a
// code at all.
std::optional<std::string> canonicalCode(std::string_view typed);
// A canonical code as players see it, with its dash.
std::string shownCode(std::string_view canonical);
// A new rejoin token: 128 bits as 32 lower-case hexadecimal digits.
std::string randomToken();

}  // namespace wire
