#pragma once
// The program cycle. Each routine runs one step and names the routine that
// comes next; Cycle::step runs them one at a time, so nothing nests however
// many games are played: start-up -> MENJU -> settings passes -> JEE -> ALKU
// -> ticks -> HELL -> wipe steps -> MENJU ... until Esc on the settings
// screen ends the program.

#include "game/record.h"
#include "platform/machine.h"

namespace game {

enum class Routine {
  StartUp,       // once, at program start
  MENJU,         // entering the settings screen
  SettingsPass,  // one pass of the settings loop
  JEE,           // start of a game
  ALKU,          // game set-up
  Tick,          // one tick of the tick loop
  HELL,          // game end: the results stored
  WipeStep,      // one step of the game-end wipe
  End,           // the program has ended
};

// How a tick ended the game, if it did.
enum class GameEnd { None, Esc, Trail, Wall };

// What one step of the cycle did and where it goes next.
struct Step {
  Routine ran = Routine::StartUp;
  Routine next = Routine::StartUp;
  GameEnd end = GameEnd::None;
};

class Cycle {
 public:
  // A cycle over the record and the machine, about to run start-up.
  Cycle(Record& record, platform::Machine& machine);

  // Runs the next routine (nothing once the program has ended).
  Step step();
  Routine next() const { return next_; }
  bool ended() const { return next_ == Routine::End; }

  Record& record() { return record_; }
  platform::Machine& machine() { return machine_; }

 private:
  Record& record_;
  platform::Machine& machine_;
  Routine next_ = Routine::StartUp;
};

}  // namespace game
