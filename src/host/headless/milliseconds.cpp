/*
 * Converts between decimal text in milliseconds and whole nanoseconds, using integers alone so
 * that no digit is lost to rounding. Both directions treat the part before the point and the six
 * places after it separately.
 */
#include "host/headless/milliseconds.h"

namespace host::headless {

namespace {

// Twelve whole digits and six decimals keep the total below 10^18, which fits a signed 64-bit
// integer.
constexpr int maxWholeDigits = 12;
constexpr int decimals = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of decimal digits (at most 18 of them).
platform::Nanoseconds digitsValue(std::string_view digits) {
  platform::Nanoseconds value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<platform::Nanoseconds> parseMilliseconds(std::string_view text) {
  const auto point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) return std::nullopt;
  // "12." is refused here, while "12" has no point and passes with a fraction of zero.
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  if (whole.size() > maxWholeDigits || fraction.size() > decimals) return std::nullopt;
  platform::Nanoseconds nanoseconds = digitsValue(whole) * platform::nanosecondsPerMillisecond;
  platform::Nanoseconds part = digitsValue(fraction);
  // Scales the fraction to six places: "12.5" gives 5, then 500000, and 12500000 in all.
  for (std::size_t i = fraction.size(); i < decimals; ++i) part *= 10;
  return nanoseconds + part;
}

std::string formatMilliseconds(platform::Nanoseconds time) {
  std::string text = std::to_string(time / platform::nanosecondsPerMillisecond);
  std::string fraction = std::to_string(time % platform::nanosecondsPerMillisecond);
  // Restores the leading zeros to_string drops: 1000001 leaves "1", which must become "000001", or
  // the result would read 1.1.
  fraction.insert(0, decimals - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += '.' + fraction;
  return text;
}

}  // namespace host::headless
