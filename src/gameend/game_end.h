#pragma once
// Game end (HELL): the results stored, then the screen wiped with two
// interleaved sweeps of black vertical lines.

#include "game/cycle.h"

namespace gameend {

// Stores the five results and starts the wipe; the first wipe step comes
// next.
game::Routine HELL(game::Record& r, platform::Machine& pc);

// One wipe step at column E!: the pause, the two lines, one key discarded.
// After the last step the settings screen comes next.
game::Routine wipeStep(game::Record& r, platform::Machine& pc);

}  // namespace gameend
