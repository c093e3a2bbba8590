#pragma once
// Start-up: the steps that run once when the program starts.

#include "game/cycle.h"

namespace game {

// Seeds the generator, overwrites the keyboard status flags with 128, sets
// PII# and the defaults; then the settings screen comes next.
Routine startUp(Record& r, platform::Machine& pc);

}  // namespace game
