#include "host/desktop/event_wait.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "host/desktop/real_clock.h"

namespace host::desktop {
namespace {

// SDL's wait counts in whole milliseconds: it is used for waits longer than
// this, and the last millisecond or so before their instant is a precise
// sleep.
constexpr Nanoseconds sdlWaitAfter = 5'000'000;
constexpr Nanoseconds sdlWaitMargin = 1'000'000;

}  // namespace

bool EventWait::until(Nanoseconds until) {
  return connection_ >= 0 ? onConnection(until) : throughSdl(until);
}

bool EventWait::watch(int descriptor) {
  if (connection_ < 0 || descriptor < 0) return false;
  if (!watches(descriptor)) devices_.push_back(descriptor);
  return true;
}

void EventWait::forget(int descriptor) { std::erase(devices_, descriptor); }

bool EventWait::watches(int descriptor) const {
  return std::ranges::find(devices_, descriptor) != devices_.end();
}

bool EventWait::onConnection(Nanoseconds until) {
  // Whatever the display sent already is SDL's to read first: an event
  // read and queued is not on the connection any more. The same holds for
  // the controllers, which SDL reads here.
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  const Nanoseconds left = until - monotonicNow();
  if (left <= 0) return false;
  std::vector<pollfd>& watched = watched_;
  watched.assign(1, {connection_, POLLIN, 0});
  for (const int device : devices_) watched.push_back({device, POLLIN, 0});
  const timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                         static_cast<long>(left % 1'000'000'000)};
  // Readable, or interrupted by a signal (a request to stop): either way
  // the host looks at once.
  const int ready = ppoll(watched.data(), watched.size(), &timeout, nullptr);
  if (ready == 0) return false;
  for (std::size_t i = 1; i < watched.size(); ++i) {
    const bool failed = (watched[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    if (failed || ((watched[i].revents & POLLIN) != 0 && !drain(watched[i].fd))) {
      forget(watched[i].fd);
    }
  }
  return true;
}

bool EventWait::drain(int descriptor) {
  // A whole number of input events (24 bytes each) at a time.
  std::array<char, 24 * 64> buffer{};
  while (true) {
    const ssize_t got = read(descriptor, buffer.data(), buffer.size());
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    return got < 0 && errno == EAGAIN;
  }
}

bool EventWait::throughSdl(Nanoseconds until) {
  const Nanoseconds left = until - monotonicNow();
  if (left > sdlWaitAfter) {
    const int milliseconds = static_cast<int>((left - sdlWaitMargin) / 1'000'000);
    if (SDL_WaitEventTimeout(nullptr, milliseconds) != 0) return true;
  }
  sleepUntil(until);
  return false;
}

}  // namespace host::desktop
