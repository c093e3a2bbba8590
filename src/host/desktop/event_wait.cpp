#include "host/desktop/event_wait.h"

#include <SDL.h>
#include <poll.h>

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

bool EventWait::until(Nanoseconds until) const {
  return connection_ >= 0 ? onConnection(until) : throughSdl(until);
}

bool EventWait::onConnection(Nanoseconds until) const {
  // Whatever the display sent already is SDL's to read first: an event
  // read and queued is not on the connection any more.
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  const Nanoseconds left = until - monotonicNow();
  if (left <= 0) return false;
  pollfd connection{connection_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                         static_cast<long>(left % 1'000'000'000)};
  // Readable, or interrupted by a signal (a request to stop): either way
  // the host looks at once.
  return ppoll(&connection, 1, &timeout, nullptr) != 0;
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
