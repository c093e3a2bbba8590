/*
 * Gathers characters in a fixed buffer and writes them out when it fills or is flushed; the first
 * failure is kept and stops all later writes.
 */
#include "standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace app {

void StandardOutput::writeOut(std::size_t size) {
  const char* next = held_.data();
  while (size > 0 && !failure_) {
    const ssize_t written = ::write(STDOUT_FILENO, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so EIO is recorded instead.
      failure_ = written < 0 ? errno : EIO;
      break;
    }
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  // Empties the buffer after a failure too, dropping what was not written.
  setp(held_.data(), held_.data() + held_.size());
}

StandardOutput::StandardOutput() { setp(held_.data(), held_.data() + held_.size()); }

StandardOutput::int_type StandardOutput::overflow(int_type character) {
  writeOut(static_cast<std::size_t>(pptr() - pbase()));
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  // writeOut has just emptied the buffer, so the character below has room.
  if (failure_) return traits_type::eof();
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

int StandardOutput::sync() {
  writeOut(static_cast<std::size_t>(pptr() - pbase()));
  return failure_ ? -1 : 0;
}

bool StandardOutput::flush() { return sync() == 0; }

}  // namespace app
