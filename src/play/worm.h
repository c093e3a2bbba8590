#pragma once
// One worm's fields in the record. The two worms are handled by the same
// steps; a Worm says which fields those steps read and write.

#include "game/record.h"

namespace play {

struct Worm {
  game::History& X;        // x history; entry 0 is the head
  game::History& Y;        // y history
  float& length;           // PIT or PIT2
  float& score;            // SCR or SCR2
  double& heading;         // A# or B#
  const float& turnLeft;   // N75 (Left) or N30 (A)
  const float& turnRight;  // N77 (Right) or N32 (D)
};

// Worm 1: X, Y, PIT, SCR, A#, Left and Right.
Worm worm1(game::Record& r);
// Worm 2: X2, Y2, PIT2, SCR2, B#, A and D.
Worm worm2(game::Record& r);

// The history entry a length names: rounded, and never past the last length
// the histories hold (the shift writes one entry above it).
int lengthEntry(float length);

}  // namespace play
