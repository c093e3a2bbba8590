/*
 * Gives each output test an empty folder named after that test and deletes it at the end. Making a
 * device node or mounting a tmpfs can be refused by the machine, and these helpers then return an
 * empty path so that the test can skip. Mounts that succeed are kept in mounted_ for TearDown.
 */
#include "output_folder.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "test_folder.h"

namespace host::output {

namespace fs = std::filesystem;

void OutputFolder::SetUp() {
  folder_ = testFolder(
      "output_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

void OutputFolder::TearDown() {
  // A mounted file system keeps its folder busy, so remove_all could not delete the folder before
  // this.
  for (const fs::path& disk : mounted_) umount(disk.c_str());
  fs::remove_all(folder_);
}

std::string OutputFolder::contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void OutputFolder::write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> OutputFolder::names() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

fs::path OutputFolder::deviceNode(const std::string& name, unsigned minor) const {
  fs::path node = file(name);
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
  return node;
}

fs::path OutputFolder::smallDisk(const std::string& name, int kilobytes) {
  fs::path disk = file(name);
  fs::create_directory(disk);
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("kiemura-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return {};
  }
  // Recorded only after the mount succeeded, so TearDown never unmounts a plain folder.
  mounted_.push_back(disk);
  return disk;
}

}  // namespace host::output
