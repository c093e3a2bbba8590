// Any bytes as a player's commands, played from start-up in the simulator:
// settings edits to every bound, games of one and two players, steering by
// sight, keys held and tapped. Every invariant is checked at every step; a
// broken one stops the fuzzer, with the broken invariant and the run's
// replay, a script for kiemura-sim. Each input plays for a bounded number of
// ticks and of virtual seconds (support/run.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "run/script.h"
#include "support/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const robustness::PlayReport report =
      robustness::playBytes({data, size}, robustness::fuzzInputStop, robustness::fuzzInputTicks);
  if (report.violation) {
    std::fprintf(stderr, "invariant broken: %s\nthe run again, a script for kiemura-sim:\n%s",
                 report.violation->c_str(), run::formatScript(report.replay).c_str());
    __builtin_trap();
  }
  return 0;
}
