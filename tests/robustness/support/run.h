#pragma once
// A run of the game in the simulator played by the automatic player, with
// the invariants checked at every step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/screen.h"
#include "platform/time_of_day.h"
#include "run/script.h"
#include "run/script_run.h"
#include "support/commands.h"
#include "support/invariants.h"

namespace robustness {

struct PlayStart {
  std::uint32_t seed = 0;                         // the generator after start-up
  std::int64_t clock = platform::noonHundredths;  // time of day at program start
  platform::Nanoseconds stop = 0;                 // end of the run at the latest
  std::uint64_t maxTicks = 0;                     // ticks at most; 0: as many as fit
};

struct PlayReport {
  std::optional<std::string> violation;  // the first invariant broken
  std::uint64_t ticks = 0;
  std::uint64_t games = 0;
  Reached reached;
  run::RunResult result;
  game::Record record;  // as the run left them
  platform::Screen screen;
  // The seed, the clock and every key event: the run again, as a script.
  run::Script replay;
};

// Plays `commands` from start-up until the program ends, `start.stop` or the
// step that plays tick `start.maxTicks`. A run cut short by its ticks keeps
// that moment as its replay's stop, so the replay plays the same steps.
PlayReport play(CommandSource& commands, const PlayStart& start);

// How far the play fuzzer plays one input: as long as its longest seed input
// needs (a worm grown to the longest length, 6,149 ticks; every setting to
// its bound, 65 s), so that bounded runs reach all the seeds reach.
inline constexpr std::uint64_t fuzzInputTicks = 6'500;
inline constexpr platform::Nanoseconds fuzzInputStop =
    100'000 * platform::nanosecondsPerMillisecond;

// A run from arbitrary bytes: the first three seed the generator, the fourth
// picks the clock at start (noon, or a moment around midnight), the rest are
// commands (ByteCommands). It stops as `play` does.
PlayReport playBytes(std::span<const std::uint8_t> bytes, platform::Nanoseconds stop,
                     std::uint64_t maxTicks = 0);

}  // namespace robustness
