#pragma once
// The number conversions of the PC's BASIC: round to integer, integer part.

#include <cstdint>

namespace platform {

// Nearest whole number, exact halves to the even neighbour (2.5 -> 2,
// -2.5 -> -2). Values beyond the 16-bit range saturate at -32768 / 32767.
std::int16_t roundToInteger(float value);

// The whole part of a value that is not negative (the fraction dropped).
float integerPart(float value);

}  // namespace platform
