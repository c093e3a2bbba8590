#include "support/run.h"

#include <array>

#include "support/player.h"

namespace robustness {

namespace {

constexpr std::size_t headerBytes = 4;

// Clocks at start: mostly noon, some close to midnight so that games span it.
constexpr std::array<std::int64_t, 8> startClocks{
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::hundredthsPerDay - 30 * 100,  // 23:59:30.00
    platform::hundredthsPerDay - 1,         // 23:59:59.99
    0,                                      // 00:00:00.00
};

}  // namespace

PlayReport play(CommandSource& commands, const PlayStart& start) {
  run::Script script;
  script.seed = start.seed % (run::maxSeed + 1);
  script.clock = start.clock;
  script.stop = start.stop;
  run::ScriptRun run(script);
  Player player(run.machine().keyboard(), commands);
  InvariantCheck check;
  run.addObserver(check);
  run.addObserver(player);

  PlayReport report;
  const auto ticksLeft = [&] { return start.maxTicks == 0 || check.ticks() < start.maxTicks; };
  while (!run.finished() && ticksLeft()) run.stepOnce();
  report.result = run.result();
  report.violation = check.violation();
  report.ticks = check.ticks();
  report.games = check.games();
  report.reached = check.reached();
  report.record = run.record();
  report.screen = run.machine().screen();
  report.replay = script;
  report.replay.keyEvents = player.keyEvents();
  if (!ticksLeft()) report.replay.stop = report.result.virtualTime;
  return report;
}

PlayReport playBytes(std::span<const std::uint8_t> bytes, platform::Nanoseconds stop,
                     std::uint64_t maxTicks) {
  std::array<std::uint8_t, headerBytes> header{};
  for (std::size_t k = 0; k < header.size() && k < bytes.size(); ++k) header[k] = bytes[k];
  PlayStart start;
  start.seed = header[0] | header[1] << 8 | header[2] << 16;
  start.clock = startClocks[header[3] % startClocks.size()];
  start.stop = stop;
  start.maxTicks = maxTicks;
  ByteCommands commands(bytes.size() > headerBytes ? bytes.subspan(headerBytes)
                                                   : std::span<const std::uint8_t>{});
  return play(commands, start);
}

}  // namespace robustness
