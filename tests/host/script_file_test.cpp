// The one reader of scripts: a script is read whole or not at all, and a
// text longer than the bound is refused where it passes the bound.

#include "host/script_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "test_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        testFolder("script_file_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path folder_;
};

// A script of `bytes` bytes: a key event, then comments.
std::string scriptOf(std::size_t bytes) {
  std::string text = "at 100 press esc\n";
  while (text.size() + 13 <= bytes) text += "# a comment\n";
  text += std::string(bytes - text.size() - 1, '#') + "\n";
  return text;
}

// What the reader says of a file it cannot take whole.
std::string refusal(const std::string& path, std::size_t longest) {
  try {
    readScriptFile(path, "the replay", longest);
  } catch (const ScriptFileError& error) {
    return error.what();
  }
  return "read";
}

TEST_F(ScriptFileTest, AFileThatCannotBeReadWholeIsAnErrorNeverAShorterScript) {
  fs::create_directories(folder_ / "folder");
  const std::string atBound = write("at-bound.txt", scriptOf(1000));
  const std::string beyond = write("beyond.txt", scriptOf(1001));
  const std::string missing = (folder_ / "missing.txt").string();
  const std::string folder = (folder_ / "folder").string();
  const struct {
    std::string path;
    std::string message;  // what follows "cannot read the replay PATH: "
  } cases[] = {
      {missing, "No such file or directory"},
      {folder, "it is a directory"},
      // Opened, but every read fails: the first page of the address space
      // is never mapped.
      {"/proc/self/mem", "Input/output error"},
      {beyond, "longer than 1000 bytes, the most a script may have"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.path, 1000), "cannot read the replay " + c.path + ": " + c.message);
  }
  EXPECT_EQ(refusal(atBound, 1000), "read");
}

TEST_F(ScriptFileTest, AScriptThroughAPipeInPiecesReadsAsTheFileDoes) {
  // Longer than the first room made for a text of unknown size, so that the
  // room grows several times.
  const std::string text = scriptOf(1'000'000) + "stop 5000\n";
  const run::Script expected = run::parseScript(text, "whole");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < text.size(); at += 1000) {
      const std::string piece = text.substr(at, 1000);
      if (::write(ends[1], piece.data(), piece.size()) < 0) break;
    }
    close(ends[1]);
  });
  const run::Script read =
      readScriptFile("/dev/fd/" + std::to_string(ends[0]), "the script", 2'000'000);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.stop, 5000 * platform::nanosecondsPerMillisecond);
}

TEST_F(ScriptFileTest, AnEndlessPipeStopsAtTheBound) {
  // The writer finds the pipe closed when the reader gives up.
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    const std::string piece(4096, '#');
    while (::write(ends[1], piece.data(), piece.size()) > 0) {
    }
    close(ends[1]);
  });
  const std::string path = "/dev/fd/" + std::to_string(ends[0]);
  const std::string said = refusal(path, 1'000'000);
  close(ends[0]);
  writer.join();
  std::signal(SIGPIPE, before);
  EXPECT_EQ(said, "cannot read the replay " + path +
                      ": longer than 1000000 bytes, the most a script may have");
}

}  // namespace
}  // namespace host
