/*
 * Finds the replay files in two folders given by build macros and turns them into scripts, with
 * helpers that name a test after its replay and locate the first difference between two texts.
 */
#include "run/committed_replays.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace run {

namespace fs = std::filesystem;

std::vector<fs::path> committedReplays() {
  std::vector<fs::path> replays;
  for (const char* folder : {KIEMURA_REPLAYS, KIEMURA_WEB_REPLAYS}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".txt") replays.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting by path makes the test order repeatable.
  std::ranges::sort(replays);
  return replays;
}

std::string readFile(const fs::path& path) {
  // Binary mode keeps line endings as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t firstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string leftLine;
  std::string rightLine;
  for (std::size_t line = 1;; ++line) {
    const bool leftMore = static_cast<bool>(std::getline(left, leftLine));
    const bool rightMore = static_cast<bool>(std::getline(right, rightLine));
    if (!leftMore && !rightMore) return 0;
    // A text that ends early differs at the other's next line: "a" against "a\nb" gives 2.
    if (leftMore != rightMore || leftLine != rightLine) return line;
  }
}

Script replayScript(const fs::path& replay) {
  return parseScript(readFile(replay), replay.string());
}

std::string replayTestName(const testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().parent_path().filename().string() + "_" + info.param.stem().string();
  // GoogleTest accepts only letters, digits and underscores in parameterized test names.
  std::ranges::replace_if(
      name, [](char c) { return std::isalnum(c) == 0; }, '_');
  return name;
}

}  // namespace run
