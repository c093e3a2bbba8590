/*
 * Drops a float's fraction, without roundToInteger's 16-bit saturation.
 */
#include "platform/numbers.h"

#include <cmath>
#include <cstdint>

namespace platform {

// Cuts towards zero: -2.5 gives -2, not -3.
float integerPart(float value) { return std::trunc(value); }

}  // namespace platform
