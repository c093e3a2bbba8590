// Any bytes as a player's commands, taken up from one of a few places of a
// run played once per process (support/run.h, openings): the settings
// screen, settings at their bounds, games just begun, a long worm, the wipe.
// From there the commands edit settings, start games of one and two players,
// steer by sight, hold and tap keys. Every invariant is checked at every
// step; a broken one stops the fuzzer, with the broken invariant and the
// run's replay from start-up, a script for kiemura-sim. Each input plays for
// a few hundred ticks and a second of the settings screen at most.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "run/script.h"
#include "support/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static robustness::OpeningPlays plays;
  const robustness::PlayReport report = plays.play({data, size}, robustness::fuzzInputBounds);
  if (report.violation) {
    std::fprintf(stderr, "invariant broken: %s\nthe run again, a script for kiemura-sim:\n%s",
                 report.violation->c_str(), run::formatScript(report.replay).c_str());
    __builtin_trap();
  }
  return 0;
}
