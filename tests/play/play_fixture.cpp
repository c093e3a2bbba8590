/*
 * Drives the record and the PC for the play tests: ticks run until a game end or a limit, the food
 * is repainted at a new place, and worm pixels are counted by colour inside the frame.
 */
#include "play/play_fixture.h"

#include "play/food.h"
#include "play/tick.h"

namespace play::testing {

int PlayTest::runUntilEnd(int limit, game::GameEnd* end) {
  for (int n = 1; n <= limit; ++n) {
    const game::GameEnd result = tick(r_, pc_);
    if (result != game::GameEnd::None) {
      if (end != nullptr) *end = result;
      return n;
    }
  }
  if (end != nullptr) *end = game::GameEnd::None;
  return limit;
}

void PlayTest::moveFood(float hx, float hy) {
  // Painted over with 0 first, while HX and HY still hold the old place.
  drawFood(r_, pc_, 0);
  r_.HX = hx;
  r_.HY = hy;
  drawFood(r_, pc_, foodColour);
}

int PlayTest::wormPixels() const {
  int count = 0;
  for (int y = 99; y <= 381; ++y) {
    for (int x = 99; x <= 541; ++x) {
      const auto colour = static_cast<float>(pc_.screen().pixel(x, y));
      if (colour == r_.GOL1 || colour == r_.GOL2) ++count;
    }
  }
  return count;
}

}  // namespace play::testing
