#pragma once
// One tick of the tick loop: the keyboard sampled once, the busy wait, the
// held-key flags, steering and movement, the trail collision test, the food
// checks, the status lines, the wall test, the stripe switch and the trail
// update, in that order.

#include "game/cycle.h"

namespace play {

// Runs one tick; says how it ended the game (GameEnd::None: it goes on).
game::GameEnd tick(game::Record& r, platform::Machine& pc);

}  // namespace play
