// The committed replays play as they were made to: their games end as they
// did, with the settings they were played with. CI also plays them in two
// builds and compares the traces.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/checkpoints.h"
#include "run/script.h"
#include "run/script_run.h"

namespace run {
namespace {

struct Fixture {
  const char* file;
  std::vector<std::string> ends;  // every game end, then how the run ended
  float players;
  float system;
  float firstGameSeconds;  // the playing time at the first game's end
};

class ReplayFixtures : public testing::TestWithParam<Fixture> {};

TEST_P(ReplayFixtures, PlayAsRecorded) {
  const Fixture& fixture = GetParam();
  const std::string path = std::string(KIEMURA_REPLAYS) + "/" + fixture.file;
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  ScriptRun run(parseScript(text.str(), path));
  std::ostringstream out;
  CheckpointWriter writer(out);
  run.addObserver(writer);
  const RunResult result = run.run();
  writer.finish(run.record(), run.machine(), result.outcome == Outcome::ProgramEnded);

  std::vector<std::string> ends;
  std::istringstream lines(out.str());
  nlohmann::json first;
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json checkpoint = nlohmann::json::parse(line);
    if (ends.empty()) first = checkpoint;
    ends.push_back(checkpoint["end"]);
  }
  EXPECT_EQ(ends, fixture.ends);
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(first["record"]["PEL!"], fixture.players);
  EXPECT_EQ(first["record"]["SYS!"], fixture.system);
  EXPECT_EQ(first["record"]["TIM!"], fixture.firstGameSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Replays, ReplayFixtures,
    testing::Values(Fixture{"fine-two-players.txt", {"trail", "esc", "wall", "exit"}, 2, 1, 1},
                    Fixture{"desktop-recording.txt", {"wall", "esc", "wall", "exit"}, 2, 1, 3},
                    // Four seconds to midnight at the start, a jump of five seconds in
                    // the game: eight seconds of play across midnight.
                    Fixture{"catch-up-midnight.txt", {"wall", "esc", "exit"}, 1, 0, 8}),
    [](const testing::TestParamInfo<Fixture>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '-');
      return name;
    });

}  // namespace
}  // namespace run
