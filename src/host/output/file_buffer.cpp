#include "host/output/file_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host::output {

FileBuffer::FileBuffer(int descriptor, bool rewritable, std::size_t holdLimit)
    : descriptor_(descriptor), rewritable_(rewritable), holdLimit_(holdLimit) {}

FileBuffer::int_type FileBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (error_ != 0) return traits_type::eof();
  held_.push_back(traits_type::to_char_type(c));
  holdOrWrite();
  return error_ == 0 ? c : traits_type::eof();
}

std::streamsize FileBuffer::xsputn(const char* text, std::streamsize count) {
  if (error_ != 0) return 0;
  held_.append(text, static_cast<std::size_t>(count));
  holdOrWrite();
  return error_ == 0 ? count : 0;
}

int FileBuffer::sync() { return writeHeld({}) ? 0 : -1; }

bool FileBuffer::settle(std::string_view ending) { return writeHeld(ending); }

void FileBuffer::holdOrWrite() {
  if (holdLimit_ != 0 && held_.size() >= holdLimit_) writeHeld({});
}

bool FileBuffer::writeHeld(std::string_view ending) {
  if (error_ != 0) return false;
  if (!rewritable_) {
    const bool written = writeAll(held_, -1);
    held_.clear();
    return written;
  }
  // The held bytes and the ending go down in one write over the previous
  // ending; what is left of that beyond the new end is cut off after. The
  // room is taken first, so that a full disk is found before anything that
  // stands on disk has been written over.
  const std::size_t heldSize = held_.size();
  held_.append(ending);
  const off_t end = offset_ + static_cast<off_t>(held_.size());
  if (!reserve(end)) {
    held_.clear();
    return false;
  }
  const bool written = writeAll(held_, offset_);
  held_.clear();
  if (!written) return false;
  offset_ += static_cast<off_t>(heldSize);
  if (end < endOnDisk_ && ftruncate(descriptor_, end) != 0) {
    error_ = errno;
    return false;
  }
  endOnDisk_ = end;
  return true;
}

bool FileBuffer::reserve(off_t end) {
  if (end <= endOnDisk_) return true;
  // Room past the end, the file's length unchanged until the write. A file
  // system that cannot reserve leaves the write to find out.
  if (fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, endOnDisk_, end - endOnDisk_) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
  error_ = errno;
  return false;
}

bool FileBuffer::writeAll(std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t written = at < 0 ? ::write(descriptor_, bytes.data(), bytes.size())
                                   : ::pwrite(descriptor_, bytes.data(), bytes.size(), at);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    if (at >= 0) at += written;
  }
  return true;
}

}  // namespace host::output
