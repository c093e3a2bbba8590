// The fuzzers' hand-made seed inputs and every input they found a fault
// with, run again: each play input keeps every invariant, and the script
// parser reads or refuses each script text as it should. The play fuzzer's
// openings: an input played from one replays the same from start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run/script_run.h"
#include "support/run.h"
#include "support/script_check.h"

namespace robustness {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
        files.push_back(entry.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The seed inputs of a fuzz target and the faults found with it.
std::vector<fs::path> knownInputs(const std::string& target) {
  std::vector<fs::path> files = filesIn(fs::path(KIEMURA_FUZZ_CORPUS) / target);
  const std::vector<fs::path> found = filesIn(fs::path(KIEMURA_FUZZ_FIXTURES) / target);
  files.insert(files.end(), found.begin(), found.end());
  return files;
}

// The openings, played once for every test here.
OpeningPlays& plays() {
  static OpeningPlays plays;
  return plays;
}

TEST(FuzzInputs, EveryKnownPlayInputKeepsEveryInvariant) {
  const std::vector<fs::path> files = knownInputs("play");
  ASSERT_FALSE(files.empty());
  std::vector<bool> opened(openings().size());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // As far as the fuzzer plays it.
    const std::vector<std::uint8_t> input = readBytes(file);
    opened[OpeningPlays::openingOf(input)] = true;
    const PlayReport report = plays().play(input, fuzzInputBounds);
    EXPECT_FALSE(report.violation) << *report.violation;
    EXPECT_GT(report.ticks, 0u);
    if (file.filename() == "extremes") {
      // The input made to set every value to its bound does.
      EXPECT_TRUE(report.reached.delayZero);
      EXPECT_TRUE(report.reached.sharpestTurn);
      EXPECT_TRUE(report.reached.largestGrowth);
      EXPECT_TRUE(report.reached.fineSystem);
      EXPECT_TRUE(report.reached.twoPlayers);
      EXPECT_GE(report.games, 2u);
    }
    if (file.filename() == "long_worms") {
      // The worm made to grow long reaches the longest length and eats there.
      EXPECT_TRUE(report.reached.lengthLimit);
      EXPECT_TRUE(report.reached.ateAtLimit);
    }
  }
  // The seeds start from every opening.
  for (std::size_t k = 0; k < opened.size(); ++k) EXPECT_TRUE(opened[k]) << openings()[k].name;
}

// Commands for any opening: steering, keys, a game's end, another game.
std::vector<std::uint8_t> inputFrom(std::size_t opening, std::uint32_t seed) {
  std::vector<std::uint8_t> input{
      static_cast<std::uint8_t>(opening), static_cast<std::uint8_t>(seed),
      static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed >> 16)};
  const std::vector<std::uint8_t> commands{
      0,  12,      // steering by sight, 104 ticks
      7,  8,  20,  // a tap of A
      31, 30,      // Esc, the settings screen again
      20, 0,  1,   // a single step of the first colour
      16, 0,  40,  // a game, steered for 328 ticks
  };
  input.insert(input.end(), commands.begin(), commands.end());
  return input;
}

TEST(FuzzOpenings, AnInputFromAnyOpeningReplaysTheSameFromStartUp) {
  for (std::size_t k = 0; k < openings().size(); ++k) {
    const Opening& opening = openings()[k];
    SCOPED_TRACE(opening.name);
    const std::uint32_t seed = 0x00ABCD + static_cast<std::uint32_t>(k);
    const PlayReport report = plays().play(inputFrom(k, seed), fuzzInputBounds);
    ASSERT_FALSE(report.violation) << *report.violation;
    ASSERT_GT(report.ticks, 0u);

    // The replay as the fuzzer prints it, a script from start-up.
    const std::string text = run::formatScript(report.replay);
    run::ScriptRun again(run::parseScript(text, "replay"));
    InvariantCheck check;
    again.addObserver(check);
    const run::RunResult result = again.run();
    EXPECT_FALSE(check.violation());
    EXPECT_EQ(result.virtualTime, report.result.virtualTime);
    EXPECT_EQ(result.keyboardReads, report.result.keyboardReads);
    EXPECT_EQ(check.ticks(), report.ticks);
    EXPECT_EQ(check.games(), report.games);
    EXPECT_TRUE(again.record() == report.record);
    EXPECT_TRUE(again.machine().screen().pixels() == report.screen.pixels());

    // The same as the opening's commands and the input's joined, played
    // from start-up with the seed the replay names.
    std::vector<std::uint8_t> joined = opening.bytes;
    const std::uint32_t replaySeed = *report.replay.seed;
    for (int b = 0; b < 3; ++b) joined[b] = static_cast<std::uint8_t>(replaySeed >> (8 * b));
    const std::vector<std::uint8_t> input = inputFrom(k, seed);
    joined.insert(joined.end(), input.begin() + 4, input.end());
    const PlayReport whole = playBytes(joined, report.result.virtualTime);
    EXPECT_TRUE(whole.replay.keyEvents == report.replay.keyEvents);
    EXPECT_EQ(whole.ticks, report.ticks);
    EXPECT_TRUE(whole.record == report.record);
  }
}

TEST(FuzzOpenings, TheSeedPlacesTheFoodOnlyWhereNoFoodWasPlaced) {
  // From the settings screen a game's food follows the input's seed; in a
  // game begun it stands where the opening's seed put it.
  const struct {
    std::size_t opening;
    bool followsSeed;
  } cases[] = {{0, true}, {3, true}, {5, false}, {7, false}};
  const std::vector<std::uint8_t> game{16, 0, 0};  // a game, 8 ticks steered
  for (const auto& c : cases) {
    SCOPED_TRACE(openings()[c.opening].name);
    std::vector<PlayReport> reports;
    for (const std::uint8_t seed : {1, 2}) {
      std::vector<std::uint8_t> input{static_cast<std::uint8_t>(c.opening), seed, 0, 0};
      input.insert(input.end(), game.begin(), game.end());
      reports.push_back(plays().play(input, fuzzInputBounds));
      ASSERT_FALSE(reports.back().violation) << *reports.back().violation;
    }
    const bool sameFood = reports[0].record.HX == reports[1].record.HX &&
                          reports[0].record.HY == reports[1].record.HY;
    EXPECT_EQ(sameFood, !c.followsSeed);
    EXPECT_EQ(reports[0].replay.seed != reports[1].replay.seed, c.followsSeed);
  }
}

TEST(FuzzInputs, EveryKnownScriptIsReadOrRefusedAsItShould) {
  const std::vector<fs::path> files = knownInputs("script");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::vector<std::uint8_t> bytes = readBytes(file);
    const auto problem = scriptProblem({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    EXPECT_FALSE(problem) << file << ": " << *problem;
  }
}

}  // namespace
}  // namespace robustness
