#include "long_replay.h"

#include "support/run.h"

namespace bench {

namespace {

constexpr std::uint32_t replaySeed = 4242;
// About two minutes of play at the default delay.
constexpr int longestGame = 6000;

}  // namespace

run::Script longReplay(int games) {
  robustness::GamesPlan plan(games, longestGame);
  robustness::PlayStart start;
  start.seed = replaySeed;
  start.stop =
      static_cast<platform::Nanoseconds>(games + 1) * 200'000 * platform::nanosecondsPerMillisecond;
  return robustness::play(plan, start).replay;
}

}  // namespace bench
