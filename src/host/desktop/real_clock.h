#pragma once
// The host's own clocks: the monotonic clock that paces the machine (it
// counts the time the computer spends suspended too), sleeps to absolute
// instants of it, and the local time of day.

#include <cstdint>

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// The monotonic clock, in nanoseconds.
Nanoseconds monotonicNow();

// Sleeps until the monotonic clock reaches `deadline` (at once if it has);
// returns early only when a signal arrives.
void sleepUntil(Nanoseconds deadline);

// Asks the kernel to wake this thread within a microsecond of the instants
// it asks for, rather than within its default 50 microseconds.
void useFineTimerSlack();

// The local time of day in hundredths of a second since midnight.
std::int64_t localTimeOfDayHundredths();

}  // namespace host::desktop
