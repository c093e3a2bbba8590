#pragma once
// Whole-program runs of kiemura-sim, the real binary, each test in a folder
// of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_folder.h"

namespace sim_app {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class SimAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testFolder(
        "sim_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that never reached TearDown left behind.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file(const std::string& name) const { return folder_ / name; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the simulator in the test's folder with these arguments (shell
  // words), its standard input being `input` (or the file `in`), its
  // standard output going to `out`.
  Outcome sim(const std::string& arguments, const std::string& input = "",
              const std::string& out = "stdout", const std::string& in = "stdin") const {
    write("stdin", input);
    const std::string command = "cd '" + folder_.string() + "' && '" KIEMURA_SIM "' " + arguments +
                                " < " + in + " > " + out + " 2> stderr";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = contents(file("stdout"));
    outcome.err = contents(file("stderr"));
    return outcome;
  }

  fs::path folder_;
};

}  // namespace sim_app
