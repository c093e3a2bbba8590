/*
 * Checks that an OutputFile changes its target only on commit: until then the old content stays
 * readable, and without a commit it stays for good. The tests also count the folder's files to
 * catch temporary ones left behind.
 */
#include "host/headless/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host::headless {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so tests do not disturb each other. It is
    // cleared first in case an earlier run stopped before its TearDown.
    folder_ = fs::path(::testing::TempDir()) /
              ("sim_output_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void write(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(OutputFileTest, CommitReplacesTheFile) {
  const fs::path target = folder_ / "out.txt";
  write(target, "old");
  {
    OutputFile out(target);
    out.stream() << "new";
    EXPECT_EQ(contents(target), "old");  // nothing shows before the commit
    out.commit();
  }
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(OutputFileTest, WithoutCommitTheOldFileStaysAndNothingIsLeftBehind) {
  const fs::path target = folder_ / "out.txt";
  write(target, "old");
  {
    OutputFile out(target);
    out.stream() << "half";
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(OutputFileTest, AFolderThatDoesNotExistIsRefusedByName) {
  // The 'missing' folder is never created, so the constructor itself must throw.
  const fs::path target = folder_ / "missing" / "out.txt";
  try {
    OutputFile out(target);
    FAIL() << "opened " << target;
  } catch (const OutputError& error) {
    EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace host::headless
