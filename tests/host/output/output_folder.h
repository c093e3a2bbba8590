#pragma once
// A folder of its own for each test, and the few things the output tests
// do in it: write and read files, make device nodes and pipes, mount a
// small file system that fills up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace host::output {

class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path file(const std::string& name) const { return folder_ / name; }
  static std::string contents(const std::filesystem::path& path);
  static void write(const std::filesystem::path& path, const std::string& text);
  // The names in the folder, sorted.
  std::vector<std::string> names() const;
  // A character device node `name` with the system's numbers of the null
  // (1, 3) or full (1, 7) device: made here, never a system one.
  std::filesystem::path deviceNode(const std::string& name, unsigned minor) const;
  // A folder `name` holding a file system of `kilobytes`, or "" where the
  // machine does not allow mounting one.
  std::filesystem::path smallDisk(const std::string& name, int kilobytes);

  std::filesystem::path folder_;

 private:
  std::vector<std::filesystem::path> mounted_;
};

}  // namespace host::output
