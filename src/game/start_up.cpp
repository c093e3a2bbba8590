#include "game/start_up.h"

namespace game {

Routine startUp(Record& r, platform::Pc& pc) {
  pc.seedRandomFromClock();
  // Insert on, every shift and lock state off; the old value is not kept and
  // nothing restores it.
  pc.setKeyboardStatusFlags(128);
  r.PII_d = 3.141592653589;
  r.PART = 0;
  r.PARP = 0;
  r.PART2 = 0;
  r.PARP2 = 0;
  r.PARA = 0;
  r.KOU = 20;
  r.PEL = 1;
  r.GOL1 = 2;
  r.GOL2 = 10;
  r.KAS = 30;
  r.ZPD = 20000;
  return Routine::MENJU;
}

}  // namespace game
