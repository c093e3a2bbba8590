#pragma once
// The time of day of the emulated PC: the time at program start plus the
// virtual time spent since, in hundredths of a second, back to 0 at midnight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/virtual_clock.h"

namespace platform {

inline constexpr std::int64_t hundredthsPerDay = 24LL * 60 * 60 * 100;
inline constexpr std::int64_t noonHundredths = 12LL * 60 * 60 * 100;

class TimeOfDay {
 public:
  explicit TimeOfDay(std::int64_t startHundredths = noonHundredths);

  std::int64_t startHundredths() const { return start_; }
  // Hundredths since midnight at virtual time `now`.
  std::int64_t hundredths(Nanoseconds now) const;
  // Seconds since midnight as a 32-bit float: hundredths / 100.
  float clockSeconds(Nanoseconds now) const;

 private:
  std::int64_t start_;
};

// Parses "HH:MM:SS.CC" (the hundredths optional); nothing on a bad text.
std::optional<std::int64_t> parseTimeOfDay(std::string_view text);
// Formats hundredths since midnight as "HH:MM:SS.CC".
std::string formatTimeOfDay(std::int64_t hundredths);

}  // namespace platform
