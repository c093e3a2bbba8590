#include "play/trails.h"

#include <algorithm>

#include "platform/numbers.h"

namespace play {

namespace {

constexpr int ground = 0;

// The record's colours are floats: the pixel's colour is compared as one.
bool onWormColour(const game::Record& r, int colour) {
  return static_cast<float>(colour) == r.GOL1 || static_cast<float>(colour) == r.GOL2;
}

bool beyondWalls(float x, float y) { return x > 540 || x < 100 || y > 380 || y < 100; }

// Erases the square of the worm's tail entry and draws that of entry 2, two
// steps behind the head. Until the tail entry has been written in this game
// it is (0, 0), and the erase clears the corner of the status strip instead:
// intended, it is what the trail does while it grows.
void eraseAndDraw(const game::Record& r, platform::Pc& pc, const Worm& worm) {
  drawSquare(pc, worm, lengthEntry(worm.length), ground);
  drawSquare(pc, worm, 2, r.GOL);
}

}  // namespace

void drawSquare(platform::Pc& pc, const Worm& worm, int k, float colour) {
  const float x = worm.X[k];
  const float y = worm.Y[k];
  pc.drawFilledBox(x + 1.0F, y + 1.0F, x - 1.0F, y - 1.0F, platform::roundToInteger(colour));
}

bool trailCollision(const game::Record& r, platform::Pc& pc) {
  if (onWormColour(r, pc.readPixel(r.X[0], r.Y[0]))) return true;
  return r.PEL == 2 && onWormColour(r, pc.readPixel(r.X2[0], r.Y2[0]));
}

bool wallCollision(const game::Record& r) {
  if (beyondWalls(r.X[0], r.Y[0])) return true;
  return r.PEL == 2 && beyondWalls(r.X2[0], r.Y2[0]);
}

void switchStripeColour(game::Record& r) {
  if (r.GOL == r.GOL1) {
    r.GOL = r.GOL2;
  } else if (r.GOL == r.GOL2) {
    r.GOL = r.GOL1;
  }
}

void shiftHistory(game::Record& r, Worm worm) {
  // The loop from the length down to 0 over whole entries, done as one block
  // copy each: entry k + 1 takes entry k, the highest first, and the
  // counter ends where the loop leaves it.
  const int last = lengthEntry(worm.length);
  std::copy_backward(worm.X.begin(), worm.X.begin() + last + 1, worm.X.begin() + last + 2);
  std::copy_backward(worm.Y.begin(), worm.Y.begin() + last + 1, worm.Y.begin() + last + 2);
  r.T = -1;
}

void OHI(game::Record& r, platform::Pc& pc) {
  const Worm first = worm1(r);
  const Worm second = worm2(r);
  eraseAndDraw(r, pc, first);
  if (r.PEL == 2) eraseAndDraw(r, pc, second);
  shiftHistory(r, first);
  shiftHistory(r, second);
}

}  // namespace play
