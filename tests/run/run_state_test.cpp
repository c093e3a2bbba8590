// A run saved as one value and restored: every committed replay is saved
// at every game end and at places picked at random in every part of the
// cycle (each routine, at its start and in its pause), restored into
// another run of the same replay that had gone elsewhere first (behind or
// ahead), and run on to its end. Its trace and checkpoints must be the
// bytes of the run that was never interrupted.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run/checkpoints.h"
#include "run/committed_replays.h"
#include "run/script_run.h"
#include "run/trace.h"

namespace run {
namespace {

namespace fs = std::filesystem;

// A part of the cycle: the routine that runs next, and whether the cycle
// stands in its pause.
using Part = std::pair<game::Routine, bool>;

// What a run writes, and the observers that write it.
struct Written {
  std::ostringstream trace;
  std::ostringstream checkpoints;
  TraceWriter traceWriter{trace};
  CheckpointWriter checkpointWriter{checkpoints};

  void watch(ScriptRun& run) {
    run.addObserver(traceWriter);
    run.addObserver(checkpointWriter);
  }
  // Runs on to the end, one place at a time, and writes the last checkpoint.
  void finish(ScriptRun& run) {
    while (!run.finished()) run.advance();
    checkpointWriter.finish(run.record(), run.machine(),
                            run.result().outcome == Outcome::ProgramEnded);
  }
};

// Notes where the game ends come, as counts of places.
class GameEnds : public StepObserver {
 public:
  explicit GameEnds(const std::size_t& place) : place_(place) {}
  void observe(const cycle::Step& step, const game::Record&, const platform::Machine&) override {
    if (step.end != game::GameEnd::None) places.push_back(place_ + 1);
  }
  std::vector<std::size_t> places;

 private:
  const std::size_t& place_;
};

// The places of an uninterrupted run: how many there are, each part's, and
// those just after a game end.
struct Places {
  std::size_t count = 0;
  std::map<Part, std::vector<std::size_t>> ofPart;
  std::vector<std::size_t> afterGameEnds;
};

Places placesOf(const Script& script) {
  Places places;
  ScriptRun run(script);
  GameEnds ends(places.count);
  run.addObserver(ends);
  for (; !run.finished(); ++places.count) {
    places.ofPart[{run.cycle().next(), run.cycle().inPause()}].push_back(places.count);
    run.advance();
  }
  places.afterGameEnds = ends.places;
  return places;
}

void advancePlaces(ScriptRun& run, std::size_t places) {
  for (std::size_t i = 0; i < places && !run.finished(); ++i) run.advance();
}

class SavedRun : public testing::TestWithParam<fs::path> {};

TEST_P(SavedRun, RestoredAnywhereGoesOnWithTheSameBytes) {
  const Script script = replayScript(GetParam());
  Written whole;
  std::string wholeResult;
  {
    ScriptRun run(script);
    whole.watch(run);
    whole.finish(run);
    wholeResult = summaryLine(run.result());
  }
  const Places places = placesOf(script);
  ASSERT_GT(places.count, 0u);

  // Every game end, and one place of each part picked at random.
  std::set<std::size_t> saveAt(places.afterGameEnds.begin(), places.afterGameEnds.end());
  std::mt19937_64 random(places.count);
  for (const auto& [part, ofPart] : places.ofPart) {
    saveAt.insert(ofPart[std::uniform_int_distribution<std::size_t>(0, ofPart.size() - 1)(random)]);
  }

  for (const std::size_t place : saveAt) {
    SCOPED_TRACE("saved at place " + std::to_string(place) + " of " + std::to_string(places.count));
    Written written;
    ScriptRun first(script);
    written.watch(first);
    advancePlaces(first, place);
    const ScriptRun::Saved saved = first.save();

    // The run it is restored into stands elsewhere: behind the place
    // saved in the second half of the run, ahead of it in the first.
    ScriptRun second(script);
    advancePlaces(second, place > places.count / 2 ? place / 3 : (place + places.count) / 2);
    second.restore(saved);
    written.watch(second);
    written.finish(second);

    EXPECT_EQ(firstDifferentLine(written.trace.str(), whole.trace.str()), 0u) << "trace";
    EXPECT_TRUE(written.checkpoints.str() == whole.checkpoints.str())
        << "checkpoint line "
        << firstDifferentLine(written.checkpoints.str(), whole.checkpoints.str());
    EXPECT_EQ(summaryLine(second.result()), wholeResult);
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, SavedRun, testing::ValuesIn(committedReplays()), replayTestName);

// Across the committed replays, a place of every part of the cycle is saved:
// each routine at its start, and the tick and the wipe step in their pause.
TEST(SavedRun, TheReplaysReachEveryPartOfTheCycle) {
  std::set<Part> reached;
  for (const fs::path& replay : committedReplays()) {
    for (const auto& [part, ofPart] : placesOf(replayScript(replay)).ofPart) reached.insert(part);
  }
  using game::Routine;
  for (const Routine routine :
       {Routine::StartUp, Routine::MENJU, Routine::SettingsPass, Routine::JEE, Routine::ALKU,
        Routine::Tick, Routine::HELL, Routine::WipeStep}) {
    EXPECT_TRUE(reached.contains({routine, false})) << static_cast<int>(routine);
  }
  EXPECT_TRUE(reached.contains({Routine::Tick, true}));
  EXPECT_TRUE(reached.contains({Routine::WipeStep, true}));
}

}  // namespace
}  // namespace run
