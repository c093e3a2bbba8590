#pragma once
// A game to measure: the record as the settings screen leaves it, game set-up
// run, and worms that go on straight down, column after column, so that a
// tick never ends the game however many are measured.

#include <cstdint>

#include "game/record.h"
#include "platform/machine.h"

namespace bench {

class StraightGame {
 public:
  // A game of `players` worms of `length` (coarse system, the default
  // settings otherwise), every history entry filled so that the erase and the
  // shift do the work of a worm that long.
  StraightGame(int players, int length);

  // Runs one tick; false if it ended the game (it should not).
  bool tick();
  // Before a head reaches the bottom wall: the heads go back up, one column
  // further right. Returns true when the columns have run out and the arena
  // must be drawn again (redrawArena).
  bool nextColumnIfDue();
  void redrawArena();

  game::Record& record() { return r_; }
  platform::Machine& machine() { return pc_; }

 private:
  void startColumn();

  game::Record r_;
  platform::Machine pc_;
  int column_ = 0;
  int ticksInColumn_ = 0;
};

// The record after the settings screen with the default settings.
game::Record settingsDefaults();

}  // namespace bench
