#pragma once
// A run of the game in the simulator played by the automatic player, with
// the invariants checked at every step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/headless/headless_run.h"
#include "host/headless/script.h"
#include "platform/screen.h"
#include "platform/time_of_day.h"
#include "support/commands.h"
#include "support/invariants.h"

namespace robustness {

struct PlayStart {
  std::uint32_t seed = 0;                         // the generator after start-up
  std::int64_t clock = platform::noonHundredths;  // time of day at program start
  platform::Nanoseconds stop = 0;                 // end of the run at the latest
};

struct PlayReport {
  std::optional<std::string> violation;  // the first invariant broken
  std::uint64_t ticks = 0;
  std::uint64_t games = 0;
  Reached reached;
  host::headless::RunResult result;
  game::Record record;  // as the run left them
  platform::Screen screen;
  // The seed, the clock and every key event: the run again, as a script.
  host::headless::Script replay;
};

// Plays `commands` from start-up until the program ends or `start.stop`.
PlayReport play(CommandSource& commands, const PlayStart& start);

// A run from arbitrary bytes: the first three seed the generator, the fourth
// picks the clock at start (noon, or a moment around midnight), the rest are
// commands (ByteCommands).
PlayReport playBytes(std::span<const std::uint8_t> bytes, platform::Nanoseconds stop);

}  // namespace robustness
