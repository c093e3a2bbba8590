#pragma once
// A folder of a test's own under the temporary folder, named for the test
// and for the process, so that two runs of the tests at once (two builds on
// one machine) never write into one folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path testFolder(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (name + "." + std::to_string(getpid()));
}
