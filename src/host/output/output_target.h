#pragma once
// Where an output goes, found and checked before anything is written: a
// symlink is followed to what it names; a regular file is replaced whole; a
// name with nothing there yet becomes a new file; a device or a pipe is
// written in place; `-` (or /dev/stdout, /dev/fd/N) is the descriptor the
// program already holds. A directory, a folder that does not exist or a file
// that may not be written is refused by name before any time is spent.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace host::output {

enum class TargetKind {
  Replace,     // a regular file, replaced by a whole new one
  Create,      // nothing there yet
  InPlace,     // a device, a pipe: opened and written where it stands
  Descriptor,  // a descriptor already open (standard output)
};

// What a name stands for, however it is spelt: the device and inode of an
// existing file, or the canonical path of one not there yet.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string newPath;
  bool operator==(const Identity&) const = default;
};

struct Target {
  std::string name;            // as given
  std::filesystem::path path;  // with every symlink followed
  TargetKind kind = TargetKind::Create;
  int descriptor = -1;  // for Descriptor
  Identity identity;
  // Of the file a Replace target replaces.
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Finds and checks the target named `name`; throws OutputError ("cannot
// write NAME: the folder F does not exist") when it cannot be written.
Target findTarget(const std::string& name);

// The folder that holds `path` ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& path);
// Throws OutputError ("cannot write NAME: the folder F does not exist")
// unless `folder` exists and takes new files.
void checkFolder(const std::string& name, const std::filesystem::path& folder);

// The identity of an input that is a regular file, `-` being standard
// input; nothing for anything else, or when it cannot be found (reading it
// will say why).
std::optional<Identity> inputIdentity(const std::string& name);

}  // namespace host::output
