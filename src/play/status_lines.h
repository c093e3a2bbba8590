#pragma once
// The two status lines above the arena: each worm's length and score and
// the playing time, printed in every tick.

#include "game/record.h"
#include "platform/pc.h"

namespace play {

// Whole seconds since TIMEZ at clock seconds `now`: a game that runs past
// midnight counts on (a day is added to a negative difference); beyond the
// 16-bit range it stays at 32767.
float elapsedSeconds(float now, float TIMEZ);

// TIM from the clock, then the five labels and values in colour 11: row 1
// PIT, SCR and TIM at columns 1, 20 and 40, row 2 PIT2 and SCR2 at 1 and 20.
void updateStatusLines(game::Record& r, platform::Pc& pc);

}  // namespace play
