/*
 * Steps the cycle one routine at a time and stops before a chosen one, so that a test can change
 * the record or the keyboard port in between; startGame chains these helpers to reach the first
 * tick.
 */
#include "program.h"

#include "platform/numbers.h"

namespace cycle_test {

bool Program::runUntilNext(game::Routine routine, int limit) {
  for (int k = 0; k < limit && !cycle.ended(); ++k) {
    if (cycle.next() == routine) return true;
    cycle.step(record, pc);
  }
  // Catches the routine becoming next on the last allowed step, which the loop no longer checks.
  return cycle.next() == routine;
}

void Program::portFromNextRead(std::uint8_t byte) {
  pc.keyboard().setPortByteOnRead(pc.keyboard().portReads() + 1, byte);
}

bool Program::startGame() {
  if (!runUntilNext(game::Routine::SettingsPass)) return false;
  portFromNextRead(enterByte);
  return runUntilNext(game::Routine::Tick);
}

Program::GameOver Program::playUntilOver(int limit) {
  GameOver over;
  while (over.ticks < limit && cycle.next() == game::Routine::Tick) {
    over.last = cycle.step(record, pc);
    ++over.ticks;
  }
  return over;
}

float Program::playingSecondsNow() const {
  return platform::roundToInteger(pc.timeOfDay().clockSeconds(pc.now()) - record.TIMEZ);
}

}  // namespace cycle_test
