#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal gone) end the game cleanly: the handler only raises a
// flag, which the host checks between its sleeps and the main loop between steps.

namespace host::desktop {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void catchStopSignals();

// Whether one of them has arrived since catchStopSignals.
bool stopSignalled();

}  // namespace host::desktop
