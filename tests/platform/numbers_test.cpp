/*
 * Pins down two float conversions at their edges: rounding to a 16-bit integer and dropping the
 * fraction. Both are tables of exact expected values.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(RoundToInteger, NearestWithHalvesToEvenAndSaturation) {
  struct Case {
    float value;
    std::int16_t expected;
  };
  // Ties go to the even neighbour, so 20.5 gives 20 but 21.5 gives 22. 0.49999997 must give 0;
  // adding 0.5 and truncating would give 1, as the float sum rounds up. Out-of-range values
  // saturate and NaN becomes 0.
  const Case cases[] = {
      {20.5f, 20},         {21.5f, 22},
      {-2.5f, -2},         {0.5f, 0},
      {2.5f, 2},           {3.5f, 4},
      {-0.5f, 0},          {-1.5f, -2},
      {100.5f, 100},       {101.5f, 102},
      {0.49999997f, 0},    {0.50000006f, 1},
      {-0.50000006f, -1},  {7.0f, 7},
      {-7.2f, -7},         {639.4f, 639},
      {32766.5f, 32766},   {32767.0f, 32767},
      {32767.5f, 32767},   {40000.0f, 32767},
      {1e30f, 32767},      {infinity, 32767},
      {-32767.5f, -32768}, {-32768.0f, -32768},
      {-32768.5f, -32768}, {-1e30f, -32768},
      {-infinity, -32768}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundToInteger(c.value), c.expected) << "value " << c.value;
  }
}

TEST(IntegerPart, DropsTheFraction) {
  struct Case {
    float value;
    float expected;
  };
  // The result stays a float, so 1e10, too large for a 32-bit integer, passes through unchanged.
  const Case cases[] = {{0.0f, 0.0f},          {0.999f, 0.0f},        {3.7f, 3.0f},
                        {12345.99f, 12345.0f}, {86399.99f, 86399.0f}, {1e10f, 1e10f}};
  for (const Case& c : cases) {
    EXPECT_EQ(integerPart(c.value), c.expected) << "value " << c.value;
  }
}

}  // namespace
}  // namespace platform
