#include "platform/time_of_day.h"

#include <cstdio>

namespace platform {

namespace {

constexpr Nanoseconds nanosecondsPerHundredth = 10 * nanosecondsPerMillisecond;

// Hundredths taken into one day, 0 to hundredthsPerDay - 1.
std::int64_t wrapToDay(std::int64_t hundredths) {
  const std::int64_t wrapped = hundredths % hundredthsPerDay;
  return wrapped < 0 ? wrapped + hundredthsPerDay : wrapped;
}

// The two decimal digits at text[at], if they are there and at most `limit`.
std::optional<int> twoDigits(std::string_view text, std::size_t at, int limit) {
  if (at + 2 > text.size()) return std::nullopt;
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
  const int value = (high - '0') * 10 + (low - '0');
  if (value > limit) return std::nullopt;
  return value;
}

}  // namespace

TimeOfDay::TimeOfDay(std::int64_t startHundredths) : start_(wrapToDay(startHundredths)) {}

std::int64_t TimeOfDay::hundredths(Nanoseconds now) const {
  // Only whole hundredths elapsed count, as the PC's clock ticks them.
  const Nanoseconds elapsed = now > 0 ? now : 0;
  return (start_ + elapsed / nanosecondsPerHundredth % hundredthsPerDay) % hundredthsPerDay;
}

float TimeOfDay::clockSeconds(Nanoseconds now) const {
  // ((h * 60 + m) * 60 + s) * 100 + c is a whole number below 2^24, exact in
  // a float; the division by 100 is the one rounding.
  return static_cast<float>(hundredths(now)) / 100.0F;
}

std::optional<std::int64_t> parseTimeOfDay(std::string_view text) {
  if (text.size() != 8 && text.size() != 11) return std::nullopt;
  if (text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hours = twoDigits(text, 0, 23);
  const auto minutes = twoDigits(text, 3, 59);
  const auto seconds = twoDigits(text, 6, 59);
  if (!hours || !minutes || !seconds) return std::nullopt;
  int hundredths = 0;
  if (text.size() == 11) {
    if (text[8] != '.') return std::nullopt;
    const auto digits = twoDigits(text, 9, 99);
    if (!digits) return std::nullopt;
    hundredths = *digits;
  }
  return ((std::int64_t{*hours} * 60 + *minutes) * 60 + *seconds) * 100 + hundredths;
}

std::string formatTimeOfDay(std::int64_t hundredths) {
  const std::int64_t h = wrapToDay(hundredths);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(h / 360000),
                static_cast<int>(h / 6000 % 60), static_cast<int>(h / 100 % 60),
                static_cast<int>(h % 100));
  return text;
}

}  // namespace platform
