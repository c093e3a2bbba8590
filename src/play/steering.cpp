#include "play/steering.h"

#include <cmath>

namespace play {

namespace {

// The score one boosted tick costs: the 32-bit float nearest to 0.01.
constexpr float boostCost = 0.01F;

// The turn of one tick before the turn factor, in 64-bit arithmetic; in the
// fine system KOU * 2 is a 32-bit product.
double turnStep(const game::Record& r) {
  if (r.SYS == 0) return r.PII_d / r.KOU;
  return r.PII_d / (r.KOU * 2.0F);
}

}  // namespace

void applyBoost(game::Record& r) {
  r.TU = 1;
  r.DEE = r.PIT * 20.0F;
  if (r.N72 == 1 && r.SCR > 0 && r.PEL == 1) {
    r.SCR = r.SCR - boostCost;
    r.SP = r.ZZZ / 2.0F + r.DEE;
    r.TU = 0.5F;
  }
}

void turn(const game::Record& r, Worm worm) {
  if (r.SYS != 0 && r.SYS != 1) return;
  const double step = turnStep(r);
  if (worm.turnLeft == 1) worm.heading = step * r.TU + worm.heading;
  if (worm.turnRight == 1) worm.heading = worm.heading - step * r.TU;
}

void wrapHeading(const game::Record& r, Worm worm) {
  // Intended: the wrap resets to the other boundary and drops the rest of
  // the turn, so a turn across straight down ends pointing straight down.
  if (worm.heading > 2 * r.PII_d) worm.heading = 0;
  if (worm.heading < 0) worm.heading = 2 * r.PII_d;
}

void stepHead(const game::Record& r, Worm worm) {
  if (r.SYS == 0) {
    worm.X[0] = static_cast<float>(worm.X[0] + std::sin(worm.heading) * 2);
    worm.Y[0] = static_cast<float>(worm.Y[0] + std::cos(worm.heading) * 2);
  }
  if (r.SYS == 1) {
    worm.X[0] = static_cast<float>(worm.X[0] + std::sin(worm.heading));
    worm.Y[0] = static_cast<float>(worm.Y[0] + std::cos(worm.heading));
  }
}

void steerAndMove(game::Record& r) {
  applyBoost(r);
  const Worm first = worm1(r);
  turn(r, first);
  wrapHeading(r, first);
  stepHead(r, first);
  if (r.PEL == 2) {
    const Worm second = worm2(r);
    turn(r, second);
    wrapHeading(r, second);
    stepHead(r, second);
  }
}

}  // namespace play
