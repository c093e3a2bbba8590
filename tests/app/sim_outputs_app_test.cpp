// The simulator's outputs, whole-program: what is not a regular file is
// written in place, two outputs on one file are refused before the run, a
// full disk replaces nothing, and a run stopped by a signal leaves no
// temporary file.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr const char* longScript = "at 0 press down\nstop 36000000\n";

class SimOutputsTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    write(file("esc.txt"), "at 100 press esc\nat 150 release esc\n");
    // Ten virtual hours on the settings screen with Down held, so that no
    // pass is like the one before and each is run: far longer than any test.
    write(file("long.txt"), longScript);
  }

  pid_t start(const std::vector<std::string>& arguments) const {
    return ProgramRunTest::start(KIEMURA_SIM, arguments);
  }
  Ended sim(const std::vector<std::string>& arguments) const { return wait(start(arguments)); }
};

TEST_F(SimOutputsTest, WhatIsNotARegularFileIsWrittenInPlace) {
  const fs::path null = deviceNode("null", 3);
  if (null.empty()) GTEST_SKIP() << "device nodes cannot be made here";
  write(file("real.json"), "old");
  fs::create_symlink("real.json", file("link.json"));
  const Ended ended = sim({"esc.txt", "--trace", "null", "--record", "link.json", "--text", "-"});
  ASSERT_EQ(ended.status, 0) << ended.err;
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_TRUE(fs::is_symlink(file("link.json")));
  EXPECT_EQ(contents(file("real.json")).rfind('{', 0), 0u);
  // The screen's text alone on standard output, the summary on standard
  // error.
  EXPECT_EQ(ended.out.find("program ended"), std::string::npos);
  EXPECT_NE(ended.err.find("program ended"), std::string::npos);
  EXPECT_GT(ended.out.size(), 25u * 80u);
  EXPECT_EQ(names(), (Names{"esc.txt", "link.json", "long.txt", "null", "real.json"}));
}

struct SameFileCase {
  std::vector<std::string> arguments;
  const char* message;
};

// Named in the order of the options in --help.
TEST_F(SimOutputsTest, OutputsOnOneFileAreRefusedBeforeTheRun) {
  fs::create_symlink("long.txt", file("script-link.txt"));
  const SameFileCase cases[] = {
      {{"long.txt", "--trace", "same.txt", "--checkpoints", "same.txt"},
       "--trace same.txt and --checkpoints same.txt are the same file"},
      {{"long.txt", "--trace", "./same.txt", "--text", "same.txt"},
       "--text same.txt and --trace ./same.txt are the same file"},
      {{"long.txt", "--record", "long.txt"}, "the script long.txt and --record long.txt"},
      {{"long.txt", "--screen", "s.pgm", "--record", "script-link.txt"},
       "the script long.txt and --record script-link.txt"},
      {{"long.txt", "--trace", "-", "--text", "/dev/stdout"}, "--text /dev/stdout and --trace -"},
      // Checked before the run too: a directory, a folder that is not there.
      {{"long.txt", "--trace", "."}, "cannot write .: it is a directory"},
      {{"long.txt", "--trace", "nowhere/t.txt"}, "the folder nowhere does not exist"},
  };
  for (const SameFileCase& c : cases) {
    const auto began = std::chrono::steady_clock::now();
    const Ended ended = sim(c.arguments);
    EXPECT_EQ(ended.status, 2) << c.message;
    EXPECT_NE(ended.err.find(c.message), std::string::npos) << ended.err;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << c.message;
    EXPECT_EQ(contents(file("long.txt")), longScript);
    EXPECT_EQ(names(), (Names{"esc.txt", "long.txt", "script-link.txt"})) << c.message;
  }
}

TEST_F(SimOutputsTest, OnAFullDiskNoOutputIsReplacedAndTheReasonIsTold) {
  const fs::path disk = smallDisk("disk", 64);
  if (disk.empty()) GTEST_SKIP() << "no small file system can be mounted here";
  write(file("record.json"), "old record");
  write(disk / "screen.pgm", "old screen");
  // The screen (256 KB) does not fit; the record would.
  const Ended ended = sim({"esc.txt", "--record", "record.json", "--screen", "disk/screen.pgm"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "kiemura-sim: cannot write disk/screen.pgm: No space left on device\n");
  EXPECT_EQ(contents(file("record.json")), "old record");
  EXPECT_EQ(contents(disk / "screen.pgm"), "old screen");
  EXPECT_FALSE(temporaryStands());
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
}

struct StreamFailureCase {
  const char* what;
  std::vector<std::string> failing;  // the option and the name that fails
  const char* witness;               // an option written to standard output as the run goes
};

TEST_F(SimOutputsTest, AWriteThatFailsMidRunStopsTheRunThere) {
  const fs::path full = deviceNode("full", 7);
  if (full.empty()) GTEST_SKIP() << "device nodes cannot be made here";
  if (smallDisk("disk", 16).empty()) GTEST_SKIP() << "no small file system can be mounted here";
  // Five games in the first half minute, each written to the trace and the
  // checkpoints as it goes; then ten virtual hours on the settings screen.
  std::string script;
  for (int game = 0; game < 10; ++game) {
    const int at = 500 + 3000 * game;
    script += "at " + std::to_string(at) + " press enter\nat " + std::to_string(at + 100) +
              " release enter\n";
  }
  write(file("games.txt"), script + "stop 36000000\n");
  write(file("record.json"), "old record");
  const StreamFailureCase cases[] = {
      {"checkpoints on a full device", {"--checkpoints", "full"}, "--trace"},
      {"a trace on a full device", {"--trace", "full"}, "--checkpoints"},
      {"a trace on a full disk", {"--trace", "disk/t.jsonl"}, "--checkpoints"},
      // Told by name, not as the encoder's "Write failed".
      {"a GIF on a full device", {"--gif", "full"}, "--checkpoints"},
  };
  for (const StreamFailureCase& c : cases) {
    std::vector<std::string> arguments{"games.txt", "--record", "record.json", c.witness, "-"};
    arguments.insert(arguments.end(), c.failing.begin(), c.failing.end());
    const Ended ended = sim(arguments);
    EXPECT_EQ(ended.status, 1) << c.what;
    EXPECT_EQ(ended.err,
              "kiemura-sim: cannot write " + c.failing[1] + ": No space left on device\n")
        << c.what;
    // Stopped where it failed, not at the end: the last game never came.
    EXPECT_EQ(ended.out.find("{\"game\":5,"), std::string::npos) << c.what;
    EXPECT_EQ(contents(file("record.json")), "old record") << c.what;
    EXPECT_FALSE(temporaryStands()) << c.what;
  }
}

TEST_F(SimOutputsTest, ASignalMidRunLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    write(file("record.json"), "old record");
    const pid_t child = start({"long.txt", "--record", "record.json", "--trace", "trace.jsonl",
                               "--screen", "screen.pgm"});
    // The temporary files are made before the run starts.
    ASSERT_TRUE(awaitTemporary(child)) << "the run did not start";
    kill(child, signal);
    const Ended ended = wait(child);
    EXPECT_EQ(ended.signal, signal) << ended.err;
    EXPECT_EQ(names(), (Names{"esc.txt", "long.txt", "record.json"})) << strsignal(signal);
    EXPECT_EQ(contents(file("record.json")), "old record");
  }
}

TEST_F(SimOutputsTest, AFolderRemovedMidRunReplacesNoOtherFile) {
  write(file("keep.json"), "old record");
  fs::create_directory(file("gone"));
  // The screen goes into a pipe that the test reads only once the folder is
  // gone: the run is over then, and nothing has yet been replaced.
  ASSERT_EQ(mkfifo(file("screen.pgm").c_str(), 0600), 0);
  const int readEnd = ::open(file("screen.pgm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  const pid_t child = start(
      {"esc.txt", "--screen", "screen.pgm", "--record", "keep.json", "--trace", "gone/t.jsonl"});
  pollfd readable{readEnd, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, -1), 1);
  fs::remove_all(file("gone"));
  std::vector<char> bytes(64 * 1024);
  for (;;) {
    pollfd more{readEnd, POLLIN, 0};
    poll(&more, 1, -1);
    if (::read(readEnd, bytes.data(), bytes.size()) == 0) break;
  }
  ::close(readEnd);
  const Ended ended = wait(child);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "kiemura-sim: cannot write gone/t.jsonl: the folder gone does not exist\n");
  EXPECT_EQ(contents(file("keep.json")), "old record");
  EXPECT_EQ(names(), (Names{"esc.txt", "keep.json", "long.txt", "screen.pgm"}));
}

TEST_F(SimOutputsTest, WhatAKilledRunLeftTheNextRunRemoves) {
  write(file("record.json"), "old record");
  const std::vector<std::string> outputs{"--record", "record.json", "--trace", "trace.jsonl"};
  std::vector<std::string> arguments{"long.txt"};
  arguments.insert(arguments.end(), outputs.begin(), outputs.end());
  const pid_t child = start(arguments);
  ASSERT_TRUE(awaitTemporary(child)) << "the run did not start";
  kill(child, SIGKILL);
  EXPECT_EQ(wait(child).signal, SIGKILL);
  ASSERT_TRUE(temporaryStands());  // no handler runs on SIGKILL
  arguments[0] = "esc.txt";
  const Ended ended = sim(arguments);
  ASSERT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(names(), (Names{"esc.txt", "long.txt", "record.json", "trace.jsonl"}));
}

}  // namespace
}  // namespace host::output
