/*
 * Compares both times on the virtual scale; the bounds are strict, so exactly `lead` ahead or
 * exactly `catchUpAfter` behind still runs.
 */
#include "host/desktop/pacer.h"

#include <algorithm>

namespace host::desktop {

Pace Pacer::pace(Nanoseconds virtualTime, Nanoseconds real, Nanoseconds lead) const {
  const Nanoseconds ahead = virtualTime - virtualAt(real);
  if (ahead > lead) return Pace::Wait;
  if (-ahead > catchUpAfter) return Pace::CatchUp;
  return Pace::Run;
}

Nanoseconds Pacer::stampFor(Nanoseconds arrival, Nanoseconds earliest) const {
  return std::max(virtualAt(arrival), earliest);
}

}  // namespace host::desktop
