#include "host/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "run/quoted_text.h"

namespace host {

namespace {

// The room a text of unknown size starts with, and the least it grows by.
constexpr std::size_t firstRoom = 64 * 1024;

// Room for a text read in: it grows without being copied where the system
// can (a large block is moved by remapping its pages), and what has not been
// read into yet takes no memory.
class TextRoom {
 public:
  char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  void growTo(std::size_t size) {
    void* grown = std::realloc(bytes_.get(), size);
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(bytes_.release());
    bytes_.reset(static_cast<char*>(grown));
    size_ = size;
  }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
};

// An open file, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

std::string longerThan(std::size_t longest) {
  return "longer than " + std::to_string(longest) + " bytes, the most a script may have";
}

// How much room to make for the next read after `length` bytes: a file of
// known size and one byte more, to see its end (or that it grew); otherwise
// half again as much, never more than one byte past the bound.
std::size_t roomAfter(std::size_t length, std::size_t known, std::size_t longest) {
  const std::size_t wanted =
      length == 0 && known > 0 ? known + 1 : length + std::max(length / 2, firstRoom);
  return std::min(wanted, longest + 1);
}

// The whole text behind `descriptor` into `room`, up to `longest` bytes;
// returns its length. `cannot` begins every message.
std::size_t readWhole(int descriptor, std::size_t longest, const std::string& cannot,
                      TextRoom& room) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw ScriptFileError(cannot + std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw ScriptFileError(cannot + "it is a directory");
  const std::size_t known =
      S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  if (known > longest) throw ScriptFileError(cannot + longerThan(longest));
  std::size_t length = 0;
  try {
    for (;;) {
      if (length == room.size()) room.growTo(roomAfter(length, known, longest));
      const ssize_t got = ::read(descriptor, room.data() + length, room.size() - length);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw ScriptFileError(cannot + std::strerror(errno));
      if (got == 0) return length;
      length += static_cast<std::size_t>(got);
      if (length > longest) throw ScriptFileError(cannot + longerThan(longest));
    }
  } catch (const std::bad_alloc&) {
    throw ScriptFileError(cannot + "not enough memory for it");
  }
}

run::Script readScript(int descriptor, const std::string& cannot, std::string_view name,
                       std::size_t longest) {
  TextRoom room;
  const std::size_t length = readWhole(descriptor, longest, cannot, room);
  return run::parseScript(std::string_view(room.data(), length), name);
}

}  // namespace

run::Script readScriptFile(const std::string& path, const std::string& what, std::size_t longest) {
  const std::string cannot =
      "cannot read " + what + " " + run::escapedText(path, run::shownNameCharacters) + ": ";
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.descriptor() < 0) throw ScriptFileError(cannot + std::strerror(errno));
  return readScript(file.descriptor(), cannot, path, longest);
}

run::Script readStandardInputScript(const std::string& what, std::size_t longest) {
  return readScript(STDIN_FILENO, "cannot read " + what + " from standard input: ", "<stdin>",
                    longest);
}

}  // namespace host
