#pragma once
// Waiting for the window: until an instant of the monotonic clock, to the
// microsecond, or until the window has an event, whichever comes first, in
// one sleep. Where the display's connection is not known, SDL's own wait
// (in whole milliseconds) and a precise sleep for the rest.

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

class EventWait {
 public:
  // A wait on the display's connection `connection` (-1: none known).
  explicit EventWait(int connection) : connection_(connection) {}

  // Sleeps until `until` unless an event of the window (or a signal)
  // arrives first; says whether one did.
  bool until(Nanoseconds until) const;

 private:
  bool onConnection(Nanoseconds until) const;
  static bool throughSdl(Nanoseconds until);

  int connection_;
};

}  // namespace host::desktop
