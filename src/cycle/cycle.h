#pragma once
// The program cycle. Each routine runs one step and names the routine that
// comes next; the cycle runs them one at a time, so nothing nests however
// many games are played: start-up -> MENJU -> settings passes -> JEE -> ALKU
// -> ticks -> HELL -> wipe steps -> MENJU ... until Esc on the settings
// screen ends the program.
//
// A host runs at the places of the cycle: between two steps, and in the
// pause of a routine that has one (a tick's busy wait, a wipe step's), where
// a live host waits for real time and takes the keys that arrive meanwhile.
// The cycle is a plain value, the routine that comes next and whether it
// stands in that routine's pause, so that a run copied at any place goes on
// from there exactly as the original does.

#include <optional>

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace cycle {

// What one step of the cycle did and where it goes next.
struct Step {
  game::Routine ran = game::Routine::StartUp;
  game::Routine next = game::Routine::StartUp;
  game::GameEnd end = game::GameEnd::None;
};

class Cycle {
 public:
  // Runs the next routine to its end (from its pause, if it stands there);
  // nothing once the program has ended.
  Step step(game::Record& record, platform::Pc& pc);
  // Runs on to the next place: into the next routine's pause if it has one,
  // else to the routine's end. Returns the step when a routine ended, nothing
  // when the cycle stopped in a pause.
  std::optional<Step> advance(game::Record& record, platform::Pc& pc);

  game::Routine next() const { return next_; }
  // Whether the next routine has run up to the end of its pause.
  bool inPause() const { return inPause_; }
  bool ended() const { return next_ == game::Routine::End; }

  bool operator==(const Cycle&) const = default;

 private:
  // The next routine from its pause, or whole if it has none.
  Step finish(game::Record& record, platform::Pc& pc);

  game::Routine next_ = game::Routine::StartUp;
  bool inPause_ = false;
};

// Whether the routine has a pause of its own that a host may run in.
constexpr bool hasPause(game::Routine routine) {
  return routine == game::Routine::Tick || routine == game::Routine::WipeStep;
}

}  // namespace cycle
