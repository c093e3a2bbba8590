/*
 * Writes go to a file named like the target with ".tmp" added, and commit() renames it over the
 * target once flush and close have both succeeded. The flag committed_ tells the destructor that
 * no temporary file is left to remove.
 */
#include "host/headless/output_file.h"

#include <cerrno>
#include <system_error>

namespace host::headless {

namespace {

std::string reason() {
  return errno != 0 ? std::generic_category().message(errno) : std::string("write failed");
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
  temporary_ = target_;
  temporary_ += ".tmp";
  // Cleared first, so that reason() does not report an error left over from an earlier call.
  errno = 0;
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_) throw OutputError("cannot write " + target_.string() + ": " + reason());
}

OutputFile::~OutputFile() {
  if (committed_) return;
  if (out_.is_open()) out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void OutputFile::fail(const std::string& what) {
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  committed_ = true;  // nothing is left to clean up
  throw OutputError("cannot write " + target_.string() + ": " + what);
}

void OutputFile::commit() {
  errno = 0;
  out_.flush();
  if (!out_) fail(reason());
  out_.close();
  // Closing can fail after a good flush, so the stream is checked again before the rename.
  if (!out_) fail(reason());
  std::error_code error;
  std::filesystem::rename(temporary_, target_, error);
  if (error) fail(error.message());
  committed_ = true;
}

}  // namespace host::headless
