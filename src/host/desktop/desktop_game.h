#pragma once
// The whole desktop game: opens the window, switches the emulated PC on at
// the local time of day, runs the program cycle until Esc on the settings
// screen, the window's close button, SIGINT, SIGTERM or SIGHUP, and cleans
// up. It can record the game as a replay, or play a replay back instead.

#include <iosfwd>
#include <optional>
#include <string>

#include "host/desktop/window.h"
#include "host/online/online_options.h"

namespace host::desktop {

struct GameOptions {
  WindowOptions window;
  // Print the pacing figures of the run on `err` at the end.
  bool paceReport = false;
  // Write the replay of the game to this file as it goes ("" for none).
  std::string record;
  // Play this replay instead of a game at the keyboard ("" for none).
  std::string replay;
  // Write a checkpoint at every game end and at the end to this file ("" for
  // none): the lines of kiemura-sim --checkpoints for the same replay.
  std::string checkpoints;
  // Play online instead, hosting or joining a friend's game (none: a game
  // on this machine alone).
  std::optional<online::OnlineOptions> online;
};

// Plays the game (online: the session's news, what the friend needs to
// join, goes to `out`); returns the exit status: 0 when it ended normally,
// 1 when no window could be opened, a file named in the options could not be
// read or written, or the replay is not a script (the reason written on
// `err` as one line). Two of the files named that are one file are a
// command line that cannot be run: output::SameFileError is thrown. Files
// are read and checked before the window opens, and written to only once it
// has.
int playGame(const GameOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host::desktop
