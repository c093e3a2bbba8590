/*
 * Drives the program as a state machine: next_ names the routine to run, and what that routine
 * returns becomes the new next_. Tick and WipeStep take two calls of advance, one up to the pause
 * and one on from it, with inPause_ telling which half is due.
 */
#include "cycle/cycle.h"

#include "game/start_up.h"
#include "gameend/game_end.h"
#include "play/game_set_up.h"
#include "play/tick.h"
#include "settings/settings_screen.h"

namespace cycle {

using game::GameEnd;
using game::Routine;

std::optional<Step> Cycle::advance(game::Record& record, platform::Pc& pc) {
  if (inPause_ || !hasPause(next_)) return finish(record, pc);
  if (next_ == Routine::Tick) {
    play::tickUntilPause(record, pc);
  } else {
    gameend::wipePause(record, pc);
  }
  inPause_ = true;
  return std::nullopt;
}

Step Cycle::step(game::Record& record, platform::Pc& pc) {
  for (;;) {
    // At most two rounds: the first may stop in a pause, and the second then finishes that
    // routine.
    if (const std::optional<Step> step = advance(record, pc)) return *step;
  }
}

Step Cycle::finish(game::Record& r, platform::Pc& pc) {
  // next starts as the current routine, so End, which sets nothing below, stays at End however
  // often it is stepped.
  Step step{next_, next_, GameEnd::None};
  // A routine with a pause comes here from it.
  inPause_ = false;
  switch (next_) {
    case Routine::StartUp:
      step.next = game::startUp(r, pc);
      break;
    case Routine::MENJU:
      step.next = settings::MENJU(r, pc);
      break;
    case Routine::SettingsPass:
      step.next = settings::settingsPass(r, pc);
      break;
    case Routine::JEE:
      step.next = settings::JEE(r, pc);
      break;
    case Routine::ALKU:
      step.next = play::ALKU(r, pc);
      break;
    case Routine::Tick:
      step.end = play::tickAfterPause(r, pc);
      step.next = step.end == GameEnd::None ? Routine::Tick : Routine::HELL;
      break;
    case Routine::HELL:
      step.next = gameend::HELL(r, pc);
      break;
    case Routine::WipeStep:
      step.next = gameend::wipeAfterPause(r, pc);
      break;
    case Routine::End:
      break;
  }
  next_ = step.next;
  return step;
}

}  // namespace cycle
