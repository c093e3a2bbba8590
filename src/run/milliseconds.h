#pragma once
// Virtual times as the simulator reads and writes them: milliseconds since
// program start with up to six decimals, so every nanosecond can be named.

#include <string>
#include <string_view>

#include "platform/virtual_clock.h"
#include "run/decimal.h"

namespace run {

// The latest time a script can name: just below 10^12 ms.
inline constexpr platform::Nanoseconds latestTime = 999'999'999'999'999'999;

// Reads "1500", "12.5" or "0.000001" (milliseconds in decimal digits, not
// negative, at most six decimals, at most `max`) into nanoseconds.
NumberRead<platform::Nanoseconds> readMilliseconds(std::string_view text,
                                                   platform::Nanoseconds max = latestTime);

// What is wrong with a time, for a message: "too large: at most 1000 ms",
// "more than 6 decimals", or what a time looks like.
std::string millisecondsFaultReason(NumberFault fault, platform::Nanoseconds max = latestTime);

// Writes nanoseconds (not negative) as milliseconds, exactly, without
// trailing zeros: 1500000 -> "1.5", 2000000000 -> "2000".
std::string formatMilliseconds(platform::Nanoseconds time);

}  // namespace run
