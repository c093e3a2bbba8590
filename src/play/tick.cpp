#include "play/tick.h"

#include "play/food.h"
#include "play/key_flags.h"
#include "play/status_lines.h"
#include "play/steering.h"
#include "play/trails.h"

namespace play {

namespace {

constexpr float escCode = 1;

// The tick's pause: ZPEED - SP passes, worked out once in 32-bit arithmetic.
void waitTick(game::Record& r, platform::Pc& pc) {
  const float count = r.ZPEED - r.SP;
  r.T = pc.busyWait(count);
}

}  // namespace

void tickUntilPause(game::Record& r, platform::Pc& pc) {
  // The scan code is read before the wait and acted on after it.
  r.B = static_cast<float>(pc.readScanCode());
  pc.flushTypeAhead();
  waitTick(r, pc);
}

game::GameEnd tickAfterPause(game::Record& r, platform::Pc& pc) {
  pc.flushTypeAhead();
  if (r.B == escCode) return game::GameEnd::Esc;
  r.SP = 0;
  applyKeyFlags(r);
  steerAndMove(r);
  if (trailCollision(r, pc)) return game::GameEnd::Trail;
  JOO(r, pc);
  if (r.PEL == 2) JUU(r, pc);
  updateStatusLines(r, pc);
  if (wallCollision(r)) return game::GameEnd::Wall;
  switchStripeColour(r);
  OHI(r, pc);
  return game::GameEnd::None;
}

game::GameEnd tick(game::Record& r, platform::Pc& pc) {
  tickUntilPause(r, pc);
  return tickAfterPause(r, pc);
}

}  // namespace play
