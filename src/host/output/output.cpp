#include "host/output/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/output/output_error.h"
#include "host/output/placement.h"
#include "host/output/temporaries.h"
#include "host/output/temporary_names.h"

namespace host::output {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// The mode a new file gets: what the process's umask lets through.
mode_t newFileMode() {
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Output::Output(Target target, std::size_t holdLimit)
    : target_(std::move(target)), stream_(nullptr) {
  bool rewritable = false;
  switch (target_.kind) {
    case TargetKind::Descriptor:
      descriptor_ = target_.descriptor;
      break;
    case TargetKind::InPlace:
      openInPlace();
      break;
    case TargetKind::Replace:
    case TargetKind::Create: {
      removeLeftoverTemporaries(target_.path);
      const std::string pattern = temporaryPattern(target_.path);
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      // Made and noted before a signal can end the run.
      const StopSignalsHeld held;
      descriptor_ = mkostemp(name.data(), O_CLOEXEC);
      if (descriptor_ < 0) fail(errno);
      ownsDescriptor_ = true;
      temporary_ = name.data();
      try {
        slot_ = noteTemporary(temporary_);
      } catch (const OutputError&) {
        removeTemporary();
        ::close(descriptor_);
        throw;
      }
      const mode_t mode = target_.kind == TargetKind::Replace ? target_.mode : newFileMode();
      // The owner first: giving a file away clears its set-ID bits.
      if (target_.kind == TargetKind::Replace) keepOwner();
      if (fchmod(descriptor_, mode) != 0) abandon(errno);
      rewritable = true;
      break;
    }
  }
  buffer_ = std::make_unique<FileBuffer>(descriptor_, rewritable, holdLimit);
  stream_.rdbuf(buffer_.get());
}

Output::~Output() {
  removeTemporary();
  if (ownsDescriptor_) ::close(descriptor_);
}

void Output::openInPlace() {
  // No O_TRUNC and no O_CREAT: a device or a pipe is written as it is. Not
  // waiting for a pipe's reader: one that no program reads from is refused
  // at once rather than holding the program (and its window) in the open.
  descriptor_ = ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor_ < 0) {
    const int error = errno;
    struct stat status {};
    if (error == ENXIO && stat(target_.path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
      told_ = true;
      throw OutputError("cannot write " + name() + ": no program reads from the pipe");
    }
    fail(error);
  }
  ownsDescriptor_ = true;
  // Written as any file from here on: a full pipe waits for its reader.
  const int flags = fcntl(descriptor_, F_GETFL);
  if (flags < 0 || fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) abandon(errno);
}

void Output::keepOwner() {
  // Root may give the new file the old one's owner and group; anyone may
  // give it a group of their own. Where neither may be, it is the writer's.
  if (fchown(descriptor_, target_.owner, target_.group) == 0) return;
  if (errno == EPERM &&
      (fchown(descriptor_, static_cast<uid_t>(-1), target_.group) == 0 || errno == EPERM)) {
    return;
  }
  abandon(errno);
}

void Output::abandon(int error) {
  removeTemporary();
  ::close(descriptor_);
  fail(error);
}

void Output::removeTemporary() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  forgetTemporary(slot_);
  temporary_.clear();
}

void Output::fail(int error) {
  told_ = true;
  throw OutputError("cannot write " + name() + ": " + reason(error));
}

std::string Output::failure() const {
  return buffer_->error() == 0 ? std::string()
                               : "cannot write " + name() + ": " + reason(buffer_->error());
}

std::string Output::untoldFailure() {
  if (told_ || buffer_->error() == 0) return {};
  told_ = true;
  return failure();
}

void Output::settle(std::string_view ending) {
  if (!buffer_->settle(ending)) fail(buffer_->error());
}

void Output::finish(std::string_view ending) {
  settle(ending);
  // Synced before the rename, so that the target's name is not given to data still on its way to
  // disk. Other targets are not synced.
  if (!temporary_.empty() && fsync(descriptor_) != 0) fail(errno);
}

void Output::publish(std::string_view ending) {
  finish(ending);
  placeAll({this});
}

void Output::refuse(const std::string& why) {
  told_ = true;
  throw OutputError("cannot write " + name() + ": " + why);
}

void Output::checkPlace() {
  // A folder removed since the run began takes the temporary file with it.
  const std::filesystem::path folder = folderOf(target_.path);
  checkFolder(name(), folder);
  struct stat mine {};
  struct stat there {};
  if (fstat(descriptor_, &mine) != 0) fail(errno);
  if (stat(temporary_.c_str(), &there) != 0 || there.st_dev != mine.st_dev ||
      there.st_ino != mine.st_ino) {
    refuse("its temporary file " + temporary_ + " is gone");
  }
  struct stat target {};
  if (lstat(target_.path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
    refuse("it is a directory");
  }
}

Output::Placing Output::takePlace() {
  const char* const from = temporary_.c_str();
  const char* const to = target_.path.c_str();
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) return Placing::Exchanged;
  if (errno == ENOENT && renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return Placing::New;
  }
  // A file system that cannot exchange two names: renamed over, for good.
  if ((errno == EINVAL || errno == ENOSYS) && std::rename(from, to) == 0) {
    return Placing::RenamedOver;
  }
  fail(errno);
}

bool Output::giveBackPlace(Placing placing) {
  const char* const from = temporary_.c_str();
  const char* const to = target_.path.c_str();
  switch (placing) {
    case Placing::Exchanged:
      return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0;
    case Placing::New:
      return renameat2(AT_FDCWD, to, AT_FDCWD, from, RENAME_NOREPLACE) == 0;
    case Placing::RenamedOver:
      break;
  }
  return false;
}

void Output::keepPlace(Placing placing) {
  if (placing == Placing::Exchanged) ::unlink(temporary_.c_str());
  forgetTemporary(slot_);
  temporary_.clear();
  // The new name made lasting, as the bytes were before it.
  const int folder = ::open(folderOf(target_.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    ::close(folder);
  }
}

}  // namespace host::output
