#pragma once
// A stream buffer over an open file descriptor that keeps the true reason
// of the first write that failed ("No space left on device"), and that can
// end what it has written with a provisional ending: a file that the next
// bytes write over, so that at every moment the file on disk is whole.

#include <sys/types.h>

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace host::output {

class FileBuffer : public std::streambuf {
 public:
  // Writes to `descriptor`, which it does not close. `rewritable`: the file
  // is a regular one of our own, written from offset 0, whose ending can be
  // written over; otherwise bytes are only ever appended (a device, a pipe,
  // standard output). Bytes are held until `holdLimit` of them are (0: until
  // pubsync or settle).
  FileBuffer(int descriptor, bool rewritable, std::size_t holdLimit);

  // Writes the held bytes and then, in a rewritable file, `ending`, which
  // the next bytes written replace; false once a write has failed.
  bool settle(std::string_view ending);
  // The errno of the first write that failed, 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  bool writeHeld(std::string_view ending);
  bool writeAll(std::string_view bytes, off_t at);
  // Takes the room on disk for a file that ends at `end`.
  bool reserve(off_t end);
  void holdOrWrite();

  int descriptor_;
  bool rewritable_;
  std::size_t holdLimit_;
  std::string held_;
  off_t offset_ = 0;     // where the held bytes go, in a rewritable file
  off_t endOnDisk_ = 0;  // the end of what stands on disk, ending included
  int error_ = 0;
};

}  // namespace host::output
