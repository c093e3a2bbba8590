// Game end: the results of the game stored for the settings screen, then the
// screen wiped by two interleaved sweeps of black vertical lines.

#include "gameend/game_end.h"

#include "platform/numbers.h"

namespace gameend {

namespace {

using game::Record;
using platform::roundToInteger;

// The wipe's last column: the loop ends once E! exceeds it.
constexpr float lastWipeColumn = 640;
// The odd sweep's line lies at this column minus E!.
constexpr float oddSweepBase = 641;

}  // namespace

game::Routine HELL(Record& r, platform::Pc&) {
  r.PART = roundToInteger(r.SCR);
  r.PARP = r.PIT;
  r.PARA = r.TIM;
  r.PART2 = roundToInteger(r.SCR2);
  r.PARP2 = r.PIT2;
  r.E = 0;
  return game::Routine::WipeStep;
}

void wipePause(Record& r, platform::Pc& pc) {
  // A quarter of the delay chosen on the settings screen, whatever the game
  // did to its own delay.
  r.U = pc.busyWait(r.ZP / 4);
}

game::Routine wipeAfterPause(Record& r, platform::Pc& pc) {
  // Even columns go black from the left edge, odd ones from the right; the
  // first line of the last step and the second of the first lie off the
  // screen.
  pc.drawLine(r.E, 0, r.E, 480, 0);
  pc.drawLine(oddSweepBase - r.E, 0, oddSweepBase - r.E, 480, 0);
  pc.discardKey();
  r.E = r.E + 2;
  return r.E > lastWipeColumn ? game::Routine::MENJU : game::Routine::WipeStep;
}

game::Routine wipeStep(Record& r, platform::Pc& pc) {
  wipePause(r, pc);
  return wipeAfterPause(r, pc);
}

}  // namespace gameend
