#pragma once
// A hash of a whole run as it stands at a place: the record, the screen, the
// keyboard as far as it has delivered, the virtual clock, the generator, the
// time of day, the busy-wait count, the program's end and the cycle's place.
// Two runs of the same game that have had the same key events by now hash
// the same, whatever each knows of later ones: the keyboard's queue of
// events still to come, and the stamping state of a live host's input
// path, are what a host knows, not what the game is.

#include <cstdint>

#include "run/run_state.h"

namespace run {

// A 64-bit FNV-1a hash of the run.
std::uint64_t runHash(const RunState& run);

}  // namespace run
