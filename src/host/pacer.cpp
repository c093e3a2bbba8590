/*
 * Compares virtual time with real time to tell a host whether to run, sleep or catch up.
 */
#include "host/pacer.h"

namespace host {

Pace Pacer::pace(Nanoseconds virtualTime, Nanoseconds real, Nanoseconds lead) const {
  const Nanoseconds ahead = virtualTime - virtualAt(real);
  if (ahead > lead) return Pace::Wait;
  if (-ahead > catchUpAfter) return Pace::CatchUp;
  return Pace::Run;
}

int Pacer::sleepMilliseconds(Nanoseconds virtualTime, Nanoseconds real, Nanoseconds lead) const {
  if (pace(virtualTime, real, lead) != Pace::Wait) return 0;
  constexpr Nanoseconds ms = platform::nanosecondsPerMillisecond;
  // Adding ms - 1 before dividing rounds up: 2,100,000 ns to go sleeps 3 ms.
  return static_cast<int>((realAt(virtualTime) - real + ms - 1) / ms);
}

}  // namespace host
