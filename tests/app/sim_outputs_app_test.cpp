// The simulator's outputs, whole-program: what is not a regular file is
// written in place, two outputs on one file are refused before the run, a
// full disk replaces nothing, and a run stopped by a signal leaves no
// temporary file.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "output_folder.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr const char* longScript = "at 0 press down\nstop 36000000\n";

struct Ended {
  int status = -1;  // the exit status, -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

class SimOutputsTest : public OutputFolder {
 protected:
  void SetUp() override {
    OutputFolder::SetUp();
    write(file("esc.txt"), "at 100 press esc\nat 150 release esc\n");
    // Ten virtual hours on the settings screen with Down held, so that no
    // pass is like the one before and each is run: far longer than any test.
    write(file("long.txt"), longScript);
  }

  // Starts the simulator in the folder with `arguments`; its standard output
  // and error go to files outside the folder.
  pid_t start(const std::vector<std::string>& arguments) const {
    const pid_t child = fork();
    if (child != 0) return child;
    if (chdir(folder_.c_str()) != 0) _exit(127);
    const int out = ::open((folder_.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((folder_.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(KIEMURA_SIM)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  Ended wait(pid_t child) const {
    int raw = 0;
    Ended ended;
    if (waitpid(child, &raw, 0) != child) return ended;
    if (WIFEXITED(raw)) ended.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) ended.signal = WTERMSIG(raw);
    ended.out = contents(folder_.string() + ".out");
    ended.err = contents(folder_.string() + ".err");
    return ended;
  }

  Ended sim(const std::vector<std::string>& arguments) const { return wait(start(arguments)); }

  // Whether a temporary file has appeared in the folder.
  bool temporaryStands() const {
    for (const std::string& name : names()) {
      if (name.find(".tmp") != std::string::npos) return true;
    }
    return false;
  }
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
  // The screen's text, then the summary, on standard output.
  EXPECT_NE(ended.out.find("program ended"), std::string::npos);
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
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.err, "kiemura-sim: cannot write disk/screen.pgm: No space left on device\n");
  EXPECT_EQ(contents(file("record.json")), "old record");
  EXPECT_EQ(contents(disk / "screen.pgm"), "old screen");
  EXPECT_FALSE(temporaryStands());
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
}

TEST_F(SimOutputsTest, ASignalMidRunLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    write(file("record.json"), "old record");
    const pid_t child = start({"long.txt", "--record", "record.json", "--trace", "trace.jsonl",
                               "--screen", "screen.pgm"});
    // The temporary files are made before the run starts.
    for (int wait = 0; wait < 1000 && !temporaryStands(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(temporaryStands()) << "the run did not start";
    kill(child, signal);
    const Ended ended = wait(child);
    EXPECT_EQ(ended.signal, signal) << ended.err;
    EXPECT_EQ(names(), (Names{"esc.txt", "long.txt", "record.json"})) << strsignal(signal);
    EXPECT_EQ(contents(file("record.json")), "old record");
  }
}

}  // namespace
}  // namespace host::output
