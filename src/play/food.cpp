#include "play/food.h"

#include <algorithm>
#include <array>

#include "platform/numbers.h"

namespace play {

namespace {

struct Offset {
  float dx;
  float dy;
};

// The neighbours of the head in the order they are read; the pixel under
// the head itself is not read.
constexpr std::array<Offset, 8> headProbes{
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}};

// The free-ground block around (HX, HY), in the order it is read.
constexpr std::array<Offset, 9> groundProbes{
    {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}};

constexpr float speedUp = 150;
constexpr float foodScore = 10;

// The length after eating: the growth, but never past what the histories hold.
float grownLength(float length, float growth) { return std::min(length + growth, game::maxLength); }

}  // namespace

void chooseFoodPlace(game::Record& r, platform::Pc& pc) {
  r.HX = platform::integerPart(pc.random() * 430.0F) + 105.0F;
  r.HY = platform::integerPart(pc.random() * 270.0F) + 105.0F;
}

void drawFood(const game::Record& r, platform::Pc& pc, int colour) {
  pc.drawFilledBox(r.HX - 1.0F, r.HY - 1.0F, r.HX + 2.0F, r.HY + 2.0F, colour);
}

bool onFreeGround(const game::Record& r, platform::Pc& pc) {
  return std::none_of(groundProbes.begin(), groundProbes.end(), [&](Offset p) {
    // The record's colours are floats: the pixel's colour is compared as one.
    const float colour = static_cast<float>(pc.readPixel(r.HX + p.dx, r.HY + p.dy));
    return colour == r.GOL1 || colour == r.GOL2;
  });
}

bool touchesFood(platform::Pc& pc, const Worm& worm) {
  const float x = worm.X[0];
  const float y = worm.Y[0];
  return std::any_of(headProbes.begin(), headProbes.end(),
                     [&](Offset p) { return pc.readPixel(x + p.dx, y + p.dy) == foodColour; });
}

void respawnFood(game::Record& r, platform::Pc& pc, Worm worm) {
  // No limit on the tries: the trails can never cover every place.
  do {
    chooseFoodPlace(r, pc);
  } while (!onFreeGround(r, pc));
  drawFood(r, pc, foodColour);
  r.ZPEED = r.ZPEED - speedUp;
  worm.score = worm.score + foodScore;
}

void checkFood(game::Record& r, platform::Pc& pc, Worm worm) {
  if (!touchesFood(pc, worm)) return;
  worm.length = grownLength(worm.length, r.KAS);
  drawFood(r, pc, 0);
  respawnFood(r, pc, worm);
}

void JOO(game::Record& r, platform::Pc& pc) { checkFood(r, pc, worm1(r)); }

void JUU(game::Record& r, platform::Pc& pc) { checkFood(r, pc, worm2(r)); }

}  // namespace play
