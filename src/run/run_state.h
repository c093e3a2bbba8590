#pragma once
// The whole state of a run, as one value: the record the game keeps, the PC
// it runs on (screen, keyboard with its queue and typematic state, virtual
// clock, random generator, time of day), the cycle's next routine and
// whether it stands in that routine's pause, and the input path's stamping
// state. Nothing in it points outside it, so a copy taken at any place where
// a host runs is the run at that place: restored into a host's run, the game
// goes on from there exactly as it did the first time.

#include <cstdint>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"
#include "platform/time_of_day.h"
#include "run/key_input.h"

namespace run {

struct RunState {
  // A PC switched on at this time of day, before start-up.
  explicit RunState(std::int64_t startHundredths = platform::noonHundredths)
      : machine(startHundredths) {}

  game::Record record;
  platform::Machine machine;
  cycle::Cycle cycle;
  KeyInput input;
};

}  // namespace run
