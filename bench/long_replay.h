#pragma once
// The long replay the simulator is timed on: a recorded session of games at
// the default settings, played by the automatic player, which starts each
// game right away and steers for the food by sight.

#include "run/script.h"

namespace bench {

// The replay of `games` games from a fixed seed; a game still running after
// two minutes of play is left by Esc, and Esc held at the end ends the
// program.
run::Script longReplay(int games);

}  // namespace bench
