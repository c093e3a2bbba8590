#pragma once
// The unit the tests write times in: a millisecond of virtual or real time,
// in the nanoseconds the game counts.

#include "platform/virtual_clock.h"

inline constexpr platform::Nanoseconds ms = platform::nanosecondsPerMillisecond;
