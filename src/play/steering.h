#pragma once
// Steering and movement: the turn factor, the boost, then each worm's turn,
// heading wrap and head step (worm 2 only in two-player games).

#include "game/record.h"
#include "play/worm.h"

namespace play {

// TU = 1, DEE = PIT * 20, and the boost: with Up held, a score above 0 and
// one player, SCR drops by 0.01, SP becomes ZZZ / 2 + DEE and TU 0.5.
void applyBoost(game::Record& r);

// Turns the worm by its held key: PII / KOU (coarse) or PII / (KOU * 2)
// (fine) times TU, left adding and right subtracting, in 64-bit arithmetic.
void turn(const game::Record& r, Worm worm);

// Heading above 2 * PII becomes 0, then below 0 becomes 2 * PII.
void wrapHeading(const game::Record& r, Worm worm);

// Moves the head by (sin, cos) of the heading times 2 (coarse) or 1 (fine);
// each sum in 64-bit arithmetic, stored as the nearest 32-bit float.
void stepHead(const game::Record& r, Worm worm);

// The whole step of a tick: the boost, then worm 1's turn, wrap and step,
// then worm 2's in two-player games.
void steerAndMove(game::Record& r);

}  // namespace play
