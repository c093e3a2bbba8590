#pragma once
// Waiting for the window: until an instant of the monotonic clock, to the
// microsecond, or until the window has an event, whichever comes first, in
// one sleep. Where the display's connection is not known, SDL's own wait
// (in whole milliseconds) and a precise sleep for the rest.
//
// The same wait can watch input devices besides (a controller's own device
// file, opened beside SDL's reading of it): one that has something wakes
// it, as the window does, and what came on the host's copy is read and
// dropped, SDL reading its own.

#include <poll.h>

#include <vector>

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

class EventWait {
 public:
  // A wait on the display's connection `connection` (-1: none known).
  explicit EventWait(int connection) : connection_(connection) {}

  // Sleeps until `until` unless an event of the window, something on a
  // device watched, or a signal arrives first; says whether one did.
  bool until(Nanoseconds until);

  // Wakes the wait also when `descriptor` (a device opened for reading,
  // non-blocking, left open by the caller) has something; false where the
  // wait cannot watch devices (no display connection known).
  bool watch(int descriptor);
  void forget(int descriptor);
  // Whether `descriptor` is watched: a device that failed (unplugged,
  // closed) is watched no more.
  bool watches(int descriptor) const;

 private:
  bool onConnection(Nanoseconds until);
  static bool throughSdl(Nanoseconds until);
  // Reads and drops what `descriptor` has; false when it failed.
  static bool drain(int descriptor);

  int connection_;
  std::vector<int> devices_;
  // What a wait watches, kept from one wait to the next.
  std::vector<pollfd> watched_;
};

}  // namespace host::desktop
