// Every committed replay against the outputs it is expected to give: beside
// each NAME.txt, NAME.checkpoints holds its checkpoint lines and
// NAME.trace-hash the FNV-1a hash and the length of its whole trace. Any
// change of timing, drawing or rules shows here, naming the replay. Each is
// played with every settings pass run and with the quiet ones counted at
// once, as the simulator plays it: the same bytes both ways.
//
// To write the expected outputs anew, on purpose, after a change meant to
// alter them: KIEMURA_WRITE_EXPECTED=1 build/tests/run/replays_test

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/checkpoints.h"
#include "run/committed_replays.h"
#include "run/fnv1a.h"
#include "run/script.h"
#include "run/script_run.h"
#include "run/trace.h"

namespace run {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

struct Outputs {
  std::string checkpoints;
  std::string traceHash;  // "HASH LINES lines"
};

Outputs play(const fs::path& replay, QuietPasses quiet) {
  ScriptRun run(replayScript(replay));
  std::ostringstream trace;
  std::ostringstream checkpoints;
  TraceWriter traceWriter(trace);
  CheckpointWriter checkpointWriter(checkpoints);
  run.addObserver(traceWriter);
  run.addObserver(checkpointWriter);
  const RunResult result = run.run(quiet);
  checkpointWriter.finish(run.record(), run.machine(), result.outcome == Outcome::ProgramEnded);
  Fnv1a hash;
  hash.add(trace.str());
  const auto lines = std::ranges::count(trace.str(), '\n');
  return {checkpoints.str(), hash.hex() + " " + std::to_string(lines) + " lines\n"};
}

class CommittedReplay : public testing::TestWithParam<fs::path> {};

TEST_P(CommittedReplay, GivesItsExpectedOutputs) {
  const fs::path& replay = GetParam();
  const fs::path checkpointsFile = fs::path(replay).replace_extension(".checkpoints");
  const fs::path traceHashFile = fs::path(replay).replace_extension(".trace-hash");
  if (std::getenv("KIEMURA_WRITE_EXPECTED") != nullptr) {
    const Outputs outputs = play(replay, QuietPasses::Stepped);
    writeFile(checkpointsFile, outputs.checkpoints);
    writeFile(traceHashFile, outputs.traceHash);
  }
  ASSERT_TRUE(fs::exists(checkpointsFile)) << checkpointsFile;
  ASSERT_TRUE(fs::exists(traceHashFile)) << traceHashFile;
  const std::string expectedCheckpoints = readFile(checkpointsFile);
  for (const QuietPasses quiet : {QuietPasses::Stepped, QuietPasses::Counted}) {
    SCOPED_TRACE(quiet == QuietPasses::Stepped ? "every pass run" : "quiet passes counted");
    const Outputs outputs = play(replay, quiet);
    EXPECT_TRUE(outputs.checkpoints == expectedCheckpoints)
        << replay.filename() << ": checkpoint line "
        << firstDifferentLine(outputs.checkpoints, expectedCheckpoints) << " differs from "
        << checkpointsFile;
    EXPECT_EQ(outputs.traceHash, readFile(traceHashFile)) << replay.filename() << ": the trace";
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, CommittedReplay, testing::ValuesIn(committedReplays()),
                         replayTestName);

}  // namespace
}  // namespace run
