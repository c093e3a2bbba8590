/*
 * Checks the trace, which holds one JSON object for each tick of a game. One test builds a single
 * line directly to pin its keys and number format; the other plays a scripted run through a
 * TraceWriter and follows the game and tick numbers from line to line.
 */
#include "run/trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace run {
namespace {

// The writer has to be added before run.run(), since it collects its lines while the run goes on.
// A line that is not valid JSON makes the parse throw and fails the test.
std::vector<nlohmann::ordered_json> traceOf(const std::string& text) {
  ScriptRun run(parseScript(text, "test"));
  std::ostringstream out;
  TraceWriter writer(out);
  run.addObserver(writer);
  run.run();
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

TEST(Trace, KeysComeInTheirFixedOrder) {
  game::Record record;
  record.X[0] = 420.5F;
  record.A_d = 0.25;
  // 21500001 ns must come out as 21.500001 ms. The ordered JSON type keeps insertion order, where
  // the plain one would sort the keys.
  const nlohmann::ordered_json line = traceLine(2, 7, 21'500'001, record, game::GameEnd::Wall);
  std::vector<std::string> keys;
  for (const auto& [key, value] : line.items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "game", "tick", "t",     "B!",   "X!(0)", "Y!(0)",  "X2!(0)", "Y2!(0)", "A#",
      "B#",   "PIT!", "PIT2!", "SCR!", "SCR2!", "ZPEED!", "SP!",    "TU!",    "HX!",
      "HY!",  "GOL!", "TIM!",  "N72!", "N75!",  "N77!",   "N30!",   "N32!",   "end"};
  EXPECT_EQ(keys, expected);
  // The raw string needs its x delimiter because the key X!(0) is followed by a quote, which would
  // end a plain raw string.
  EXPECT_EQ(line.dump().rfind(R"x({"game":2,"tick":7,"t":21.500001,"B!":0.0,"X!(0)":420.5,)x", 0),
            0u)
      << line.dump();
  EXPECT_EQ(line["A#"], 0.25);
  EXPECT_EQ(line["end"], "wall");
}

TEST(Trace, OneLineATickNumberedByGameAndTick) {
  // Two games, each ended with Esc; between them the wipe and the settings
  // screen write no lines.
  const std::vector<nlohmann::ordered_json> lines = traceOf(
      "at 100 press enter\nat 150 release enter\n"
      "at 1000 press esc\nat 1050 release esc\n"
      "at 6000 press enter\nat 6050 release enter\n"
      "at 7000 press esc\nat 7050 release esc\n"
      "stop 10000\n");
  ASSERT_FALSE(lines.empty());
  // Starting at game 1, tick 0 makes the first line expected as tick 1.
  std::uint64_t game = 1;
  std::uint64_t tick = 0;
  double time = 0;
  int ends = 0;
  for (const nlohmann::ordered_json& line : lines) {
    if (line["game"] != game) {
      EXPECT_EQ(line["game"], game + 1);
      EXPECT_EQ(line["tick"], 1u) << line;
      game = line["game"];
      tick = 1;
    } else {
      EXPECT_EQ(line["tick"], ++tick) << line;
    }
    EXPECT_GT(line["t"].get<double>(), time) << line;
    time = line["t"];
    if (!line["end"].is_null()) {
      ++ends;
      EXPECT_EQ(line["end"], "esc") << line;
    }
  }
  EXPECT_EQ(game, 2u);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(lines.back()["end"], "esc");
}

}  // namespace
}  // namespace run
