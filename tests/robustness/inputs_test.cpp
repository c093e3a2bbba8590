// The fuzzer's hand-made seed inputs and every input it found a fault with,
// played again: each keeps every invariant.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/run.h"

namespace robustness {
namespace {

namespace fs = std::filesystem;

constexpr platform::Nanoseconds stop = 30 * 60'000 * platform::nanosecondsPerMillisecond;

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

TEST(FuzzInputs, EveryKnownInputKeepsEveryInvariant) {
  std::vector<fs::path> files = filesIn(KIEMURA_PLAY_CORPUS);
  const std::vector<fs::path> found = filesIn(KIEMURA_PLAY_FIXTURES);
  files.insert(files.end(), found.begin(), found.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const PlayReport report = playBytes(readBytes(file), stop);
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
  }
}

}  // namespace
}  // namespace robustness
