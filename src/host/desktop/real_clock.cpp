#include "host/desktop/real_clock.h"

#include <algorithm>
#include <ctime>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/time_of_day.h"

namespace host::desktop {
namespace {

// A clock that goes on while the computer is suspended, so that a suspend
// counts as falling behind (and virtual time, with the game's time of day,
// catches up after it).
#if defined(__linux__)
constexpr clockid_t paceClock = CLOCK_BOOTTIME;
#else
constexpr clockid_t paceClock = CLOCK_MONOTONIC;
#endif

}  // namespace

Nanoseconds monotonicNow() {
  timespec ts{};
  clock_gettime(paceClock, &ts);
  return Nanoseconds{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void sleepUntil(Nanoseconds deadline) {
  const timespec ts{static_cast<time_t>(deadline / 1'000'000'000),
                    static_cast<long>(deadline % 1'000'000'000)};
  clock_nanosleep(paceClock, TIMER_ABSTIME, &ts, nullptr);
}

void useFineTimerSlack() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

std::int64_t localTimeOfDayHundredths() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  const std::int64_t seconds =
      (std::int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec;
  // A leap second (tm_sec 60) stays within the day.
  return std::min(seconds * 100 + ts.tv_nsec / 10'000'000, platform::hundredthsPerDay - 1);
}

}  // namespace host::desktop
