#pragma once
// The number conversions of the PC's BASIC: round to integer, integer part.

#include <cmath>
#include <cstdint>

namespace platform {

// Nearest whole number, exact halves to the even neighbour (2.5 -> 2,
// -2.5 -> -2). Values beyond the 16-bit range saturate at -32768 / 32767.
// Inline: the game rounds every coordinate it draws and every value the
// settings screen shows.
inline std::int16_t roundToInteger(float value) {
  // A value that is not a number has no nearest integer; it becomes 0 so that
  // a coordinate or an index derived from it stays harmless.
  if (std::isnan(value)) return 0;
  // Ties to even, independent of the floating-point environment: the nearest
  // integer below, then up when the remainder is above a half, or exactly a
  // half and the lower neighbour is odd.
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  // The nearest integer below, without a library call: the conversion cuts
  // towards zero, one less for a negative value with a fraction.
  auto result = static_cast<std::int32_t>(value);
  if (static_cast<float>(result) > value) --result;
  const float remainder = value - static_cast<float>(result);  // exact: |value| < 2^15
  if (remainder > 0.5f || (remainder == 0.5f && (result & 1) != 0)) ++result;
  return static_cast<std::int16_t>(result);
}

// The whole part of a value that is not negative (the fraction dropped).
float integerPart(float value);

}  // namespace platform
