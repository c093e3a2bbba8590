#include "host/browser/pace.h"

#include <algorithm>

namespace host::browser {

int Pace::sleepFor(Nanoseconds virtualTime, Nanoseconds real) const {
  const Nanoseconds ahead = virtualTime - virtualAt(real);
  if (ahead <= maxLead) return 0;
  // Rounded up, so that the machine wakes when its time is due, not before.
  return static_cast<int>((ahead + platform::nanosecondsPerMillisecond - 1) / platform::nanosecondsPerMillisecond);
}

bool Pace::keepUp(Nanoseconds virtualTime, Nanoseconds real) {
  if (virtualAt(real) - virtualTime <= catchUpAfter) return false;
  rebase(virtualTime, real);
  return true;
}

Nanoseconds KeyStamps::stamp(Nanoseconds arrival) {
  const Nanoseconds matching = pace_.virtualAt(arrival);
  shift_ = std::max(shift_, earliest_ - matching);
  return matching + shift_;
}

}  // namespace host::browser
