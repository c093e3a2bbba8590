#pragma once
// The held-key flags of play, from the one scan code a tick samples.

#include "game/record.h"

namespace play {

// Applies the row of the key table whose press or release code equals B:
// Up sets and clears N72; Left/Right and, in two-player games only, A/D set
// their own flag and clear their partner's on a press, and clear only their
// own on a release. Any other code changes nothing.
void applyKeyFlags(game::Record& r);

}  // namespace play
