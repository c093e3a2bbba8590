#pragma once
// SIGINT and SIGTERM end the game cleanly: the handler only raises a flag,
// which the host checks between its sleeps and the main loop between steps.

namespace host::desktop {

// Installs the handlers for SIGINT and SIGTERM.
void catchStopSignals();

// Whether SIGINT or SIGTERM has arrived since catchStopSignals.
bool stopSignalled();

}  // namespace host::desktop
