/*
 * Turns an output's name into a Target by following symlinks one hop at a time and then
 * classifying what the last path names. Each hop may end at a descriptor of this process, at
 * nothing, or at an existing file, and that decides the kind. Permissions are checked on the way,
 * and the first check that fails throws through refuse with the name as the user gave it. The
 * identity filled in here can be compared with the one inputIdentity gives for an input.
 */
#include "host/output/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

#include "host/output/output_error.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;

// As the system itself gives up on a chain of symlinks.
constexpr int maxSymlinkHops = 40;

std::string reason(int error) { return std::generic_category().message(error); }

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
  throw OutputError("cannot write " + name + ": " + why);
}

// The descriptor a path such as /dev/fd/1 or /proc/self/fd/1 names, if it is
// one of this process's own.
std::optional<int> descriptorNamed(const fs::path& path) {
  // Normalised only for the comparison, so "/dev//fd/1" is recognised too; the caller goes on with
  // the path as it was.
  const std::string text = path.lexically_normal().string();
  const std::string ownProcess = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view(ownProcess)}) {
    if (!text.starts_with(folder)) continue;
    const std::string_view digits = std::string_view(text).substr(folder.size());
    int descriptor = -1;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), descriptor);
    // The whole rest must be a number: for "1x" parsing stops at the x, and for an empty rest it
    // fails, so neither is taken for a descriptor.
    if (error == std::errc() && end == digits.data() + digits.size()) return descriptor;
  }
  return std::nullopt;
}

Identity identityOf(const struct stat& status) { return {status.st_dev, status.st_ino, {}}; }

Target descriptorTarget(const std::string& name, int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0)
    refuse(name, "descriptor " + std::to_string(descriptor) + " is not open");
  Target target;
  target.name = name;
  target.path = name;
  target.kind = TargetKind::Descriptor;
  target.descriptor = descriptor;
  target.identity = identityOf(status);
  return target;
}

// Renaming over a file needs rights on its folder only, so without this check a read-only file
// would be replaced.
void checkWritable(const std::string& name, const fs::path& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) refuse(name, reason(errno));
}

}  // namespace

// The folder that will hold a new file or the temporary file beside one:
// it must exist and take new files.
void checkFolder(const std::string& name, const fs::path& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) refuse(name, "the folder " + folder.string() + " does not exist");
    refuse(name, reason(errno));
  }
  if (!S_ISDIR(status.st_mode)) refuse(name, folder.string() + " is not a folder");
  // Making a name in a folder takes both write and search permission, judged by the effective
  // user, as the later open will be.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    refuse(name, "cannot make files in " + folder.string() + ": " + reason(errno));
  }
}

fs::path folderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

Target findTarget(const std::string& name) {
  if (name.empty()) refuse("''", "an empty name");
  if (name == "-") return descriptorTarget(name, STDOUT_FILENO);
  fs::path path = name;
  struct stat status {};
  bool exists = false;
  for (int hops = 0;; ++hops) {
    // Asked before lstat on every hop: /dev/stdout leads to /proc/self/fd/1, itself a symlink, and
    // following that would lose the descriptor already open.
    if (const auto descriptor = descriptorNamed(path)) return descriptorTarget(name, *descriptor);
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) refuse(name, reason(errno));
      break;
    }
    exists = true;
    if (!S_ISLNK(status.st_mode)) break;
    // Hops 0 to 39 follow forty links; a forty-first is refused, which also ends a loop of links.
    if (hops == maxSymlinkHops) refuse(name, reason(ELOOP));
    std::error_code error;
    const fs::path link = fs::read_symlink(path, error);
    if (error) refuse(name, error.message());
    // A relative link counts from the folder of the link, not the working directory: out/t linking
    // to ../u becomes out/../u.
    path = link.is_absolute() ? link : folderOf(path) / link;
    // What the link names may be missing; the next lstat decides, and a dangling link then creates
    // the file it points to.
    exists = false;
  }

  Target target;
  target.name = name;
  target.path = path;
  if (!exists) {
    // A path ending in a slash, such as new/, has no file name to create.
    if (!path.has_filename()) refuse(name, "it names a folder");
    const fs::path folder = folderOf(path);
    checkFolder(name, folder);
    target.kind = TargetKind::Create;
    std::error_code error;
    // Only the folder can be made canonical, as the file does not exist yet; error is looked at
    // before the target is returned.
    target.identity.newPath = (fs::canonical(folder, error) / path.filename()).string();
    if (error) refuse(name, error.message());
    return target;
  }
  if (S_ISDIR(status.st_mode)) refuse(name, "it is a directory");
  checkWritable(name, path);
  target.identity = identityOf(status);
  // Returns before the folder check, since no temporary file is made beside a device or pipe.
  if (!S_ISREG(status.st_mode)) {
    target.kind = TargetKind::InPlace;
    return target;
  }
  checkFolder(name, folderOf(path));
  target.kind = TargetKind::Replace;
  // Keeps the permission, set-ID and sticky bits and drops the file type.
  target.mode = status.st_mode & 07777;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  return target;
}

std::optional<Identity> inputIdentity(const std::string& name) {
  struct stat status {};
  // stat follows symlinks, so a linked input gets the same identity as an output that findTarget
  // followed there.
  const int found = name == "-" ? fstat(STDIN_FILENO, &status) : stat(name.c_str(), &status);
  if (found != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return identityOf(status);
}

}  // namespace host::output
