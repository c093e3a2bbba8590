#pragma once
// The food square: placing it, the food checks JOO and JUU, and the respawn
// UUS / UUSI after a worm has eaten.

#include "game/record.h"
#include "platform/pc.h"
#include "play/worm.h"

namespace play {

// The food's colour; nothing else in the arena has it.
inline constexpr int foodColour = 14;

// HX from the first random number, then HY from the second: whole numbers
// 105..534 and 105..374.
void chooseFoodPlace(game::Record& r, platform::Pc& pc);

// The 4 x 4 food square from (HX - 1, HY - 1) to (HX + 2, HY + 2).
void drawFood(const game::Record& r, platform::Pc& pc, int colour);

// True when none of the nine pixels of the 3 x 3 block around (HX, HY) has
// colour GOL1 or GOL2.
bool onFreeGround(const game::Record& r, platform::Pc& pc);

// True when one of the eight neighbours of the worm's head has the food
// colour; the probes stop at the first that has.
bool touchesFood(platform::Pc& pc, const Worm& worm);

// The respawn (UUS, UUSI): a new place on free ground, tried until one is
// found, the square drawn, ZPEED - 150 and the worm's score + 10.
void respawnFood(game::Record& r, platform::Pc& pc, Worm worm);

// The food check of one worm: if its head touches the food it grows by KAS
// (held at the longest length the histories hold), the square is erased and
// the food respawns.
void checkFood(game::Record& r, platform::Pc& pc, Worm worm);

// Worm 1's food check.
void JOO(game::Record& r, platform::Pc& pc);
// Worm 2's food check (two-player games).
void JUU(game::Record& r, platform::Pc& pc);

}  // namespace play
