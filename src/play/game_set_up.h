#pragma once
// Game set-up (ALKU): the playing screen drawn from nothing, the first food,
// the game's timing values and cleared key flags.

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace play {

// Prepares one game; the tick loop comes next.
game::Routine ALKU(game::Record& r, platform::Pc& pc);

}  // namespace play
