#pragma once
// Virtual times as the simulator reads and writes them: milliseconds since
// program start with up to six decimals, so every nanosecond can be named.

#include <optional>
#include <string>
#include <string_view>

#include "platform/virtual_clock.h"

namespace host::headless {

// Parses "1500", "12.5" or "0.000001" (milliseconds, not negative, at most six
// decimals, below 10^12) into nanoseconds; nothing on any other text.
std::optional<platform::Nanoseconds> parseMilliseconds(std::string_view text);

// Writes nanoseconds (not negative) as milliseconds, exactly, without
// trailing zeros: 1500000 -> "1.5", 2000000000 -> "2000".
std::string formatMilliseconds(platform::Nanoseconds time);

}  // namespace host::headless
