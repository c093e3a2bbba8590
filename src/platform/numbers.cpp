#include "platform/numbers.h"

#include <cmath>
#include <cstdint>

namespace platform {

std::int16_t roundToInteger(float value) {
  // A value that is not a number has no nearest integer; it becomes 0 so that
  // a coordinate or an index derived from it stays harmless.
  if (std::isnan(value)) return 0;
  // Ties to even, independent of the floating-point environment: the nearest
  // integer below, then up when the remainder is above a half, or exactly a
  // half and the lower neighbour is odd.
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  const float below = std::floor(value);
  const float remainder = value - below;  // exact: |value| < 2^15
  auto result = static_cast<std::int32_t>(below);
  if (remainder > 0.5f || (remainder == 0.5f && (result & 1) != 0)) ++result;
  return static_cast<std::int16_t>(result);
}

float integerPart(float value) { return std::trunc(value); }

}  // namespace platform
