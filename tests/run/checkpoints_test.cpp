// Checkpoints: the screen hash and the lines written at every game end.

#include "run/checkpoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run/record_json.h"
#include "run/script.h"

namespace run {
namespace {

using platform::Screen;

// Each case changes a fresh screen and expects a hash unlike the blank one, so state left out of
// the hash shows up under the name of its case.
TEST(ScreenHash, SeesEveryPartOfTheScreen) {
  const struct {
    const char* change;
    std::function<void(Screen&)> apply;
  } cases[] = {
      {"graphics mode", [](Screen& s) { s.setGraphicsMode(); }},
      {"a text cell", [](Screen& s) { s.printText("x"); }},
      {"a text colour alone", [](Screen& s) { s.setTextColour(3); }},
      {"the cursor alone", [](Screen& s) { s.locate(5, 9); }},
      {"a blank in another colour",
       [](Screen& s) {
         // The cursor and the text colour are set again after the blank is printed, which leaves
         // the colour stored with the cell to make the difference.
         s.setTextColour(4);
         s.printText(" ");
         s.locate(1, 1);
         s.setTextColour(7);
       }},
      {"one pixel",
       [](Screen& s) {
         s.setGraphicsMode();
         s.drawLine(639, 479, 639, 479, 1);
       }},
  };
  const Screen blank;
  const std::string blankHash = screenHash(blank);
  EXPECT_EQ(blankHash.size(), 16u);
  EXPECT_EQ(blankHash.find_first_not_of("0123456789abcdef"), std::string::npos);
  // A second fresh screen must hash alike: the hash depends on what a screen holds, not on which
  // object holds it.
  EXPECT_EQ(screenHash(Screen{}), blankHash);
  for (const auto& c : cases) {
    Screen changed;
    c.apply(changed);
    EXPECT_NE(screenHash(changed), blankHash) << c.change;
  }
  // Both screens are in graphics mode and differ only in the colour of the pixel at (0, 0), so the
  // mode cannot account for different hashes here.
  Screen onePixel;
  onePixel.setGraphicsMode();
  Screen otherPixel = onePixel;
  onePixel.drawLine(0, 0, 0, 0, 1);
  otherPixel.drawLine(0, 0, 0, 0, 2);
  EXPECT_NE(screenHash(onePixel), screenHash(otherPixel));
}

// The checkpoint lines of a run of the script, and the run's record at the
// game ends and at its end.
struct Checkpoints {
  std::vector<nlohmann::ordered_json> lines;
  std::vector<nlohmann::ordered_json> records;
};

// Collects the records independently of the writer, so that the writer's lines have something to
// be compared with. It keeps a reference, so the vector must outlive the observer.
class RecordAtEnds : public StepObserver {
 public:
  explicit RecordAtEnds(std::vector<nlohmann::ordered_json>& records) : records_(records) {}
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine&) override {
    if (step.end != game::GameEnd::None) records_.push_back(recordJson(record));
  }

 private:
  std::vector<nlohmann::ordered_json>& records_;
};

// Both observers are added before the run starts, so they see the same steps. The final record is
// appended after the run, just as finish() is called for the last line; that keeps lines[i] and
// records[i] about the same moment.
Checkpoints checkpointsOf(const std::string& text) {
  Checkpoints result;
  std::ostringstream out;
  ScriptRun run(parseScript(text, "test"));
  CheckpointWriter writer(out);
  RecordAtEnds atEnds(result.records);
  run.addObserver(writer);
  run.addObserver(atEnds);
  const RunResult ran = run.run();
  writer.finish(run.record(), run.machine(), ran.outcome == Outcome::ProgramEnded);
  result.records.push_back(recordJson(run.record()));
  // Each line is parsed on its own, so a line that is not complete JSON throws and fails the test.
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    result.lines.push_back(nlohmann::ordered_json::parse(line));
  return result;
}

// Two games, the first ended with Esc, the second at the wall; then Esc on
// the settings screen, or a stop while the program still runs.
const std::string twoGames =
    "seed 31\n"
    "at 300 press enter\nat 380 release enter\n"
    "at 800 press esc\nat 880 release esc\n"
    "at 4000 press enter\nat 4080 release enter\n";

TEST(CheckpointWriter, ALineAtEveryGameEndAndOneAtTheEnd) {
  const struct {
    const char* ending;
    const char* last;
  } cases[] = {
      {"at 9000 press esc\nat 9080 release esc\n", "exit"},
      {"stop 9000\n", "stop"},
  };
  for (const auto& c : cases) {
    const Checkpoints checkpoints = checkpointsOf(twoGames + c.ending);
    ASSERT_EQ(checkpoints.lines.size(), 3u) << c.ending;
    const std::vector<std::string> ends{"esc", "wall", c.last};
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const nlohmann::ordered_json& line = checkpoints.lines[i];
      EXPECT_EQ(line["end"], ends[i]) << c.ending;
      EXPECT_EQ(line["game"], i < 2 ? i + 1 : 2) << c.ending;
      EXPECT_EQ(line["record"], checkpoints.records[i]) << c.ending << " line " << i;
    }
    EXPECT_LT(checkpoints.lines[0]["t"].get<double>(), checkpoints.lines[1]["t"].get<double>());
    // The arena at the crash, then the settings screen in text mode.
    EXPECT_NE(checkpoints.lines[1]["screen"], checkpoints.lines[2]["screen"]);
  }
}

TEST(CheckpointWriter, TheSameReplayGivesTheSameLinesAndAnotherSeedOthers) {
  const Checkpoints first = checkpointsOf(twoGames + "stop 9000\n");
  EXPECT_EQ(checkpointsOf(twoGames + "stop 9000\n").lines, first.lines);
  // The first 8 characters of twoGames are "seed 31\n"; cutting them off leaves the same keys at
  // the same times under the new seed.
  const Checkpoints reseeded = checkpointsOf("seed 32\n" + twoGames.substr(8) + "stop 9000\n");
  ASSERT_EQ(reseeded.lines.size(), first.lines.size());
  // Another seed puts the food elsewhere.
  EXPECT_NE(reseeded.lines[0]["screen"], first.lines[0]["screen"]);
  // The record must show the new seed as well, not just the screen hash.
  EXPECT_NE(reseeded.lines[0]["record"]["HX!"], first.lines[0]["record"]["HX!"]);
}

}  // namespace
}  // namespace run
