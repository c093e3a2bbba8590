/*
 * Binds one worm's record fields by reference, so that shared steps change the record itself.
 */
#include "play/worm.h"

#include <algorithm>

#include "platform/numbers.h"

namespace play {

Worm worm1(game::Record& r) { return {r.X, r.Y, r.PIT, r.SCR, r.A_d, r.N75, r.N77}; }

Worm worm2(game::Record& r) { return {r.X2, r.Y2, r.PIT2, r.SCR2, r.B_d, r.N30, r.N32}; }

int lengthEntry(float length) {
  const int entry = platform::roundToInteger(length);
  // A length of -3 gives entry 0.
  return std::clamp(entry, 0, static_cast<int>(game::maxLength));
}

}  // namespace play
