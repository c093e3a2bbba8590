#pragma once
// The worms' trails on the screen: the collision tests, the stripe colour
// and the trail update OHI (erase the oldest square, draw the newest, shift
// the histories).

#include "game/record.h"
#include "platform/pc.h"
#include "play/worm.h"

namespace play {

// The 3 x 3 square of history entry k: a filled box from (x + 1, y + 1) to
// (x - 1, y - 1), corner sums in 32-bit arithmetic.
void drawSquare(platform::Pc& pc, const Worm& worm, int k, float colour);

// True when the pixel under worm 1's head, or in two-player games worm 2's,
// has colour GOL1 or GOL2.
bool trailCollision(const game::Record& r, platform::Pc& pc);

// True when worm 1's head, or in two-player games worm 2's, lies beyond
// x 100..540 or y 100..380 (limits inside).
bool wallCollision(const game::Record& r);

// GOL switches to the other worm colour.
void switchStripeColour(game::Record& r);

// Moves the worm's history on by one entry: entry k + 1 takes entry k for k
// from its length down to 0, with T as the counter (left at -1).
void shiftHistory(game::Record& r, Worm worm);

// The trail update: worm 1's square of entry PIT erased and of entry 2 drawn
// in GOL, the same for worm 2 in two-player games; then both histories
// shifted, worm 2's in one-player games too.
void OHI(game::Record& r, platform::Pc& pc);

}  // namespace play
