/*
 * Runs one routine per call, chosen by next_, and stores the successor it returns for the
 * following call; the record and machine are shared by reference.
 */
#include "game/cycle.h"

#include "game/start_up.h"
#include "gameend/game_end.h"
#include "play/game_set_up.h"
#include "play/tick.h"
#include "settings/settings_screen.h"

namespace game {

Cycle::Cycle(Record& record, platform::Machine& machine) : record_(record), machine_(machine) {}

Step Cycle::step() {
  // Both fields start as next_, so `ran` survives the switch and End, which assigns nothing, stays
  // End.
  Step step{next_, next_, GameEnd::None};
  Record& r = record_;
  platform::Machine& pc = machine_;
  switch (next_) {
    case Routine::StartUp: step.next = startUp(r, pc); break;
    case Routine::MENJU: step.next = settings::MENJU(r, pc); break;
    case Routine::SettingsPass: step.next = settings::settingsPass(r, pc); break;
    case Routine::JEE: step.next = settings::JEE(r, pc); break;
    case Routine::ALKU: step.next = play::ALKU(r, pc); break;
    case Routine::Tick:
      step.end = play::tick(r, pc);
      // A tick reports an ending rather than a routine: None leads to Tick again, Wall to HELL.
      step.next = step.end == GameEnd::None ? Routine::Tick : Routine::HELL;
      break;
    case Routine::HELL: step.next = gameend::HELL(r, pc); break;
    case Routine::WipeStep: step.next = gameend::wipeStep(r, pc); break;
    case Routine::End: break;
  }
  next_ = step.next;
  return step;
}

}  // namespace game
