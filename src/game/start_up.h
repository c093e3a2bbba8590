#pragma once
// Start-up: the steps that run once when the program starts.

#include "game/record.h"
#include "game/routine.h"
#include "platform/pc.h"

namespace game {

// Seeds the generator, overwrites the keyboard status flags with 128, sets
// PII# and the defaults; then the settings screen comes next.
Routine startUp(Record& r, platform::Pc& pc);

}  // namespace game
