// Every committed replay against the outputs it is expected to give: beside
// each NAME.txt, NAME.checkpoints holds its checkpoint lines and
// NAME.trace-hash the FNV-1a hash and the length of its whole trace. Any
// change of timing, drawing or rules shows here, naming the replay.
//
// To write the expected outputs anew, on purpose, after a change meant to
// alter them: KIEMURA_WRITE_EXPECTED=1 build/tests/run/replays_test

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/checkpoints.h"
#include "run/fnv1a.h"
#include "run/script.h"
#include "run/script_run.h"
#include "run/trace.h"

namespace run {
namespace {

namespace fs = std::filesystem;

// Every replay of the committed folders, in name order.
std::vector<fs::path> committedReplays() {
  std::vector<fs::path> replays;
  for (const char* folder : {KIEMURA_REPLAYS, KIEMURA_WEB_REPLAYS}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".txt") replays.push_back(entry.path());
    }
  }
  std::ranges::sort(replays);
  return replays;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

struct Outputs {
  std::string checkpoints;
  std::string traceHash;  // "HASH LINES lines"
};

Outputs play(const fs::path& replay) {
  ScriptRun run(parseScript(readFile(replay), replay.string()));
  std::ostringstream trace;
  std::ostringstream checkpoints;
  TraceWriter traceWriter(trace);
  CheckpointWriter checkpointWriter(checkpoints);
  run.addObserver(traceWriter);
  run.addObserver(checkpointWriter);
  const RunResult result = run.run();
  checkpointWriter.finish(run.record(), run.machine(), result.outcome == Outcome::ProgramEnded);
  Fnv1a hash;
  hash.add(trace.str());
  const auto lines = std::ranges::count(trace.str(), '\n');
  return {checkpoints.str(), hash.hex() + " " + std::to_string(lines) + " lines\n"};
}

// The first line where two texts differ, from 1; 0 when they are the same.
std::size_t firstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string leftLine;
  std::string rightLine;
  for (std::size_t line = 1;; ++line) {
    const bool leftMore = static_cast<bool>(std::getline(left, leftLine));
    const bool rightMore = static_cast<bool>(std::getline(right, rightLine));
    if (!leftMore && !rightMore) return 0;
    if (leftMore != rightMore || leftLine != rightLine) return line;
  }
}

class CommittedReplay : public testing::TestWithParam<fs::path> {};

TEST_P(CommittedReplay, GivesItsExpectedOutputs) {
  const fs::path& replay = GetParam();
  const fs::path checkpointsFile = fs::path(replay).replace_extension(".checkpoints");
  const fs::path traceHashFile = fs::path(replay).replace_extension(".trace-hash");
  const Outputs outputs = play(replay);
  if (std::getenv("KIEMURA_WRITE_EXPECTED") != nullptr) {
    writeFile(checkpointsFile, outputs.checkpoints);
    writeFile(traceHashFile, outputs.traceHash);
  }
  ASSERT_TRUE(fs::exists(checkpointsFile)) << checkpointsFile;
  ASSERT_TRUE(fs::exists(traceHashFile)) << traceHashFile;
  const std::string expectedCheckpoints = readFile(checkpointsFile);
  EXPECT_TRUE(outputs.checkpoints == expectedCheckpoints)
      << replay.filename() << ": checkpoint line "
      << firstDifferentLine(outputs.checkpoints, expectedCheckpoints) << " differs from "
      << checkpointsFile;
  EXPECT_EQ(outputs.traceHash, readFile(traceHashFile)) << replay.filename() << ": the trace";
}

INSTANTIATE_TEST_SUITE_P(Replays, CommittedReplay, testing::ValuesIn(committedReplays()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           // "tests_fine_two_players", "web_wall": the folder's owner too.
                           std::string name =
                               info.param.parent_path().parent_path().filename().string() + "_" +
                               info.param.stem().string();
                           std::ranges::replace_if(
                               name, [](char c) { return std::isalnum(c) == 0; }, '_');
                           return name;
                         });

}  // namespace
}  // namespace run
