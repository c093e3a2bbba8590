// Every committed replay played as the page plays an idle settings screen,
// its passes counted at once wherever they may be, up to a quarter second
// ahead each time: the same checkpoints and the same state at the end as the
// replay played one place at a time.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/checkpoints.h"
#include "run/committed_replays.h"
#include "run/run_hash.h"
#include "run/script_run.h"

namespace run {
namespace {

namespace fs = std::filesystem;

constexpr platform::Nanoseconds quarterSecond = 250 * platform::nanosecondsPerMillisecond;

struct Played {
  std::string checkpoints;
  std::uint64_t hash = 0;
  std::uint64_t countedCatchUps = 0;
};

Played play(const Script& script, bool countQuietPasses) {
  ScriptRun run(script);
  std::ostringstream checkpoints;
  CheckpointWriter writer(checkpoints);
  run.addObserver(writer);
  Played played;
  while (!run.finished()) {
    const platform::Nanoseconds now = run.machine().now();
    const std::optional<platform::Nanoseconds> lastBegan =
        countQuietPasses ? run.repeatQuietPasses(now + quarterSecond) : std::nullopt;
    if (!lastBegan) {
      run.advance();
    } else if (*lastBegan > now) {
      ++played.countedCatchUps;
    }
  }
  writer.finish(run.record(), run.machine(), run.result().outcome == Outcome::ProgramEnded);
  played.checkpoints = checkpoints.str();
  played.hash = runHash(run.state());
  return played;
}

class QuietReplay : public testing::TestWithParam<fs::path> {};

TEST_P(QuietReplay, PlaysTheSameWithQuietPassesCountedAtOnce) {
  const Script script = replayScript(GetParam());
  const Played stepped = play(script, false);
  const Played counted = play(script, true);
  EXPECT_EQ(firstDifferentLine(counted.checkpoints, stepped.checkpoints), 0u);
  EXPECT_EQ(counted.hash, stepped.hash);
  // A replay with no skips of its own starts on an idle settings screen.
  if (script.skips.empty()) {
    EXPECT_GT(counted.countedCatchUps, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, QuietReplay, testing::ValuesIn(committedReplays()),
                         replayTestName);

}  // namespace
}  // namespace run
