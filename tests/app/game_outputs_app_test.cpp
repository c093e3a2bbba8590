// The desktop game's outputs, whole-program, in a window drawn nowhere (SDL's
// dummy video driver): a write that fails is told in one line naming the
// file, the game plays on and ends with status 1, and no file a player had
// is replaced unless every output has been written.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class GameOutputsTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // A game that runs into the wall after two seconds, then the settings
    // screen until the stop.
    write(file("game.txt"), "at 500 press enter\nat 600 release enter\nstop 2500\n");
    write(file("old.txt"), "an older replay\n");
  }

  pid_t start(const std::vector<std::string>& arguments) const {
    // The desktop's own libraries keep memory to the end.
    return ProgramRunTest::start(KIEMURA_GAME, arguments,
                                 {"SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  }
  Ended game(const std::vector<std::string>& arguments) const { return wait(start(arguments)); }
};

struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  const char* message;
};

TEST_F(GameOutputsTest, AWriteThatFailsIsToldAndTheStatusIsOne) {
  if (deviceNode("full", 7).empty()) GTEST_SKIP() << "device nodes cannot be made here";
  ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
  const FailureCase cases[] = {
      {"checkpoints of a playback on a full device",
       {"--replay", "game.txt", "--checkpoints", "full"},
       "cannot write full: No space left on device"},
      // Never waiting in the open for a reader that may never come.
      {"a pipe no program reads from",
       {"--replay", "game.txt", "--checkpoints", "pipe"},
       "cannot write pipe: no program reads from the pipe"},
  };
  for (const FailureCase& c : cases) {
    const Ended ended = game(c.arguments);
    EXPECT_EQ(ended.status, 1) << c.what << ": " << ended.err;
    EXPECT_EQ(ended.err, "kiemura: " + std::string(c.message) + "\n") << c.what;
    EXPECT_EQ(names(), (Names{"full", "game.txt", "old.txt", "pipe"})) << c.what;
  }
}

TEST_F(GameOutputsTest, AReaderThatGoesAwayEndsNothingButIsTold) {
  const fs::path pipe = file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  const pid_t child = start({"--record", "pipe", "--checkpoints", "live.jsonl"});
  // The replay's head comes after start-up; then the reader goes away.
  pollfd readable{readEnd, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, -1), 1);
  char head[10];
  ASSERT_GT(::read(readEnd, head, sizeof head), 0);
  ::close(readEnd);
  kill(child, SIGTERM);
  const Ended ended = wait(child);
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "kiemura: cannot write pipe: Broken pipe\n");
  EXPECT_EQ(names(), (Names{"game.txt", "old.txt", "pipe"}));
}

TEST_F(GameOutputsTest, AnOutputThatFailsReplacesNoFileOfThePlayer) {
  if (deviceNode("full", 7).empty()) GTEST_SKIP() << "device nodes cannot be made here";
  // A live game, ended by SIGTERM once its replay has been started: the
  // checkpoints cannot be written, so the old replay stays.
  const pid_t child = start({"--record", "old.txt", "--checkpoints", "full"});
  ASSERT_TRUE(awaitTemporary(child)) << wait(child).err;
  kill(child, SIGTERM);
  const Ended ended = wait(child);
  EXPECT_EQ(ended.status, 1) << ended.err;
  EXPECT_EQ(ended.err, "kiemura: cannot write full: No space left on device\n");
  EXPECT_EQ(contents(file("old.txt")), "an older replay\n");
  EXPECT_EQ(names(), (Names{"full", "game.txt", "old.txt"}));
}

}  // namespace
}  // namespace host::output
