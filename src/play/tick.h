#pragma once
// One tick of the tick loop: the keyboard sampled once, the busy wait, the
// held-key flags, steering and movement, the trail collision test, the food
// checks, the status lines, the wall test, the stripe switch and the trail
// update, in that order.

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace play {

// Runs one tick; says how it ended the game (GameEnd::None: it goes on).
game::GameEnd tick(game::Record& r, platform::Pc& pc);

// The same tick in two halves, for a host that runs during the tick's pause:
// up to the end of the busy wait (the scan code read, the buffer flushed,
// the wait charged), then the rest.
void tickUntilPause(game::Record& r, platform::Pc& pc);
game::GameEnd tickAfterPause(game::Record& r, platform::Pc& pc);

}  // namespace play
