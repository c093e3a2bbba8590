// The desktop game's outputs, whole-program, in a window drawn nowhere (SDL's
// dummy video driver): a write that fails is told in one line naming the
// file, the game plays on and ends with status 1, and no file a player had
// is replaced unless every output has been written.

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
  const char* failing;
};

TEST_F(GameOutputsTest, AWriteThatFailsIsToldAndTheStatusIsOne) {
  if (deviceNode("full", 7).empty()) GTEST_SKIP() << "device nodes cannot be made here";
  const FailureCase cases[] = {
      {"checkpoints of a playback on a full device",
       {"--replay", "game.txt", "--checkpoints", "full"},
       "full"},
  };
  for (const FailureCase& c : cases) {
    const Ended ended = game(c.arguments);
    EXPECT_EQ(ended.status, 1) << c.what << ": " << ended.err;
    EXPECT_EQ(ended.err,
              "kiemura: cannot write " + std::string(c.failing) + ": No space left on device\n")
        << c.what;
    EXPECT_EQ(names(), (Names{"full", "game.txt", "old.txt"})) << c.what;
  }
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
