#pragma once
// Game end (HELL): the results stored, then the screen wiped with two
// interleaved sweeps of black vertical lines.

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace gameend {

// Stores the five results and starts the wipe; the first wipe step comes
// next.
game::Routine HELL(game::Record& r, platform::Pc& pc);

// One wipe step at column E!: the pause, the two lines, one key discarded.
// After the last step the settings screen comes next.
game::Routine wipeStep(game::Record& r, platform::Pc& pc);

// The same step in two halves, for a host that runs during its pause: the
// pause, then the lines and the discarded key.
void wipePause(game::Record& r, platform::Pc& pc);
game::Routine wipeAfterPause(game::Record& r, platform::Pc& pc);

}  // namespace gameend
