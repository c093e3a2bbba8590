#pragma once
// The settings screen: entering it (MENJU), the settings loop, and the
// start of a game (JEE).

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace settings {

// Resets the per-game values and draws the screen; the settings loop comes
// next.
game::Routine MENJU(game::Record& r, platform::Pc& pc);

// One pass of the settings loop: Esc ends the program (Routine::End), Enter
// starts a game (Routine::JEE), otherwise another pass comes next.
game::Routine settingsPass(game::Record& r, platform::Pc& pc);

// Start of a game; game set-up comes next.
game::Routine JEE(game::Record& r, platform::Pc& pc);

}  // namespace settings
