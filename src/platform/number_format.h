#pragma once
// The PC BASIC number format of the print operations: a sign character (a
// space for zero and positive values, a minus sign for negative ones), the
// digits, and one trailing space.

#include <cstdint>
#include <string>

namespace platform {

// A 32-bit float as printed: at most 7 significant digits, plain when it
// fits (" 35 ", " .5 ", "-.25 "), in exponent form otherwise (" 1E+07 ").
std::string formatNumber(float value);

// A 16-bit integer as printed: " 13 ", "-3 ".
std::string formatInteger(std::int16_t value);

}  // namespace platform
