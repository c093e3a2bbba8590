#pragma once
// A run of the game in the simulator played by the automatic player, with
// the invariants checked at every step.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// A run from arbitrary bytes: the first three seed the generator, the fourth
// picks the clock at start (noon, or a moment around midnight), the rest are
// commands (ByteCommands). It stops as `play` does.
PlayReport playBytes(std::span<const std::uint8_t> bytes, platform::Nanoseconds stop,
                     std::uint64_t maxTicks = 0);

// How far one input plays from its opening: ticks, virtual time on the
// settings screen (its passes cost far more than ticks), and virtual time in
// all. Whichever is spent first ends the input, between two steps.
struct InputBounds {
  std::uint64_t ticks = 0;
  platform::Nanoseconds settingsTime = 0;
  platform::Nanoseconds time = 0;
};

// The play fuzzer's bounds, by measurement. Under the sanitizers a tick
// costs 20-130 us (more as the worms grow) and a second of the settings
// screen 22 ms, so an input costs some 15 ms at most; that plays a game from
// its start to the wall, takes the long worm to the longest length and has
// it eat there, or makes one or two settings edits and starts a game. Fewer
// ticks would lose the long worm's limit; a shorter settings screen, edits.
inline constexpr InputBounds fuzzInputBounds{
    .ticks = 600,
    .settingsTime = 1'000 * platform::nanosecondsPerMillisecond,
    .time = 60'000 * platform::nanosecondsPerMillisecond,
};

// A place the play fuzzer starts inputs from, reached from start-up by a
// fixed input as playBytes reads it (seed, clock, commands): the run stands
// where its player has just run out of those commands.
struct Opening {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// The settings screen just after start-up, at noon and just before
// midnight; the settings at their bounds; games just begun for one and two
// players; a worm close to the longest length; the wipe after a game's end.
const std::vector<Opening>& openings();

// Every opening played once, then any number of inputs from them. An input
// is one byte that picks the opening, three that seed the generator, and
// commands (ByteCommands), taken up where the opening's ran out. The seed
// replaces the generator's state only at an opening that has not used it
// yet (the settings screen before any game), so that the replay, a script
// from start-up with that seed, plays the same; elsewhere it is left as the
// opening's commands made it.
class OpeningPlays {
 public:
  OpeningPlays();
  ~OpeningPlays();
  OpeningPlays(const OpeningPlays&) = delete;
  OpeningPlays& operator=(const OpeningPlays&) = delete;

  // Plays `input` from its opening until the program ends or `bounds` are
  // spent, every invariant checked at every step. The report counts from
  // start-up (the opening's ticks and games included); its replay plays
  // the opening and the input from start-up and stops where the run did.
  PlayReport play(std::span<const std::uint8_t> input, const InputBounds& bounds);

  // The opening an input starts from.
  static std::size_t openingOf(std::span<const std::uint8_t> input);

 private:
  struct Place;
  std::vector<std::unique_ptr<Place>> places_;
};

}  // namespace robustness
