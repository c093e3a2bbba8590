// The fuzzers' hand-made seed inputs and every input they found a fault
// with, run again: each play input keeps every invariant, and the script
// parser reads or refuses each script text as it should.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

TEST(FuzzInputs, EveryKnownPlayInputKeepsEveryInvariant) {
  const std::vector<fs::path> files = knownInputs("play");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // As far as the fuzzer plays it.
    const PlayReport report = playBytes(readBytes(file), fuzzInputStop, fuzzInputTicks);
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
