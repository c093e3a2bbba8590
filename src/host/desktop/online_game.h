#pragma once
// An online game in the window: the session's peer runs the game (both
// machines run it whole), the window hands it this player's keys and
// gamepads at their real arrival, shows its machine's screen a frame at a
// time and says in its title how the connection stands. A window out of
// sight pauses the session on both machines.

#include <ostream>

#include "host/desktop/game_outputs.h"
#include "host/desktop/pace_report.h"
#include "host/desktop/window.h"
#include "host/online/online_options.h"

namespace host::desktop {

// Plays the session the options ask for until it ends; the session code and
// the addresses for the friend go to `out`, the end and its reason to
// `err`. At the end the session's replay and checkpoints go to the outputs,
// the same on both machines. Returns the exit status: 0 when the session
// was played and ended by a player (Esc, the window closed, a signal) or
// the game's end, or the player closed the window before it began; 1 when
// it ended on a fault (the games differed, a message that could not be
// taken, a friend who did not come back), or the link closed before it
// began (refused, no such game).
// Throws wire::JoinError and std::runtime_error as OnlineSession does.
// With a `report` (may be nullptr), this player's key presses are followed
// to the frame that first shows what the tick that sampled them did.
int playOnline(Window& window, const online::OnlineOptions& options, GameOutputs& outputs,
               PaceReport* report, std::ostream& out, std::ostream& err);

}  // namespace host::desktop
