#pragma once
// The whole desktop game: opens the window, switches the emulated PC on at
// the local time of day, runs the program cycle until Esc on the settings
// screen, the window's close button, SIGINT or SIGTERM, and cleans up.

#include <iosfwd>

#include "host/desktop/window.h"

namespace host::desktop {

struct GameOptions {
  WindowOptions window;
  // Print the pacing figures of the run on `err` at the end.
  bool paceReport = false;
};

// Plays the game; returns the exit status: 0 when it ended normally, 1 when
// no window could be opened (the reason written on `err` as one line).
int playGame(const GameOptions& options, std::ostream& err);

}  // namespace host::desktop
