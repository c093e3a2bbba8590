#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace platform {
namespace {

struct NumberCase {
  float value;
  const char* printed;
};

TEST(FormatNumber, PrintsTheExamples) {
  const NumberCase cases[] = {
      {0.0f, " 0 "},
      {35.0f, " 35 "},
      {-3.0f, "-3 "},
      {9.99f, " 9.99 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {1000000.0f, " 1000000 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.00000001f, " 1E-08 "},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(formatNumber(c.value), c.printed) << c.value;
}

TEST(FormatNumber, CutsTheExactDecimalValueAfterSevenDigits) {
  const NumberCase cases[] = {
      // The float nearest 0.01 lies just below it: 0.0099999997764...
      {0.01f, " .01 "},
      {0.000001f, " .000001 "},
      {99999997952.0f, " 1E+11 "},
      // An 8th digit of exactly 5 rounds up (round half to even would not).
      {12345685.0f, " 1.234569E+07 "},
      {1234567.5f, " 1234568 "},
      // An 8th digit of 4 followed by nines is cut, not rounded twice.
      {1.0004914999008179f, " 1.000491 "},
      // 9999999.5 is no float: it is stored as 10000000.
      {9999999.5f, " 1E+07 "},
      {9999999.0f, " 9999999 "},
      {999999.9375f, " 999999.9 "},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(formatNumber(c.value), c.printed) << c.value;
}

TEST(FormatNumber, ChoosesPlainOrExponentForm) {
  const NumberCase cases[] = {
      {1234567.0f, " 1234567 "},        // n + e = 7: plain
      {12345670.0f, " 1.234567E+07 "},  // n + e = 8
      {123456.7f, " 123456.7 "},        // a point inside the digits
      {0.1234567f, " .1234567 "},       // e = -7: still plain
      {0.0000001f, " .0000001 "},       // e = -7 with one digit
      {0.00000015f, " 1.5E-07 "},       // e = -8
      {0.01234567f, " 1.234567E-02 "},  // e = -8 with seven digits
      {-12345678.0f, "-1.234568E+07 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {-0.0f, " 0 "},  // negative zero is not negative
  };
  for (const NumberCase& c : cases) EXPECT_EQ(formatNumber(c.value), c.printed) << c.value;
}

TEST(FormatInteger, SignDigitsAndTrailingSpace) {
  struct Case {
    std::int16_t value;
    const char* printed;
  };
  const Case cases[] = {{0, " 0 "},  {9, " 9 "},         {13, " 13 "},
                        {-3, "-3 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const Case& c : cases) EXPECT_EQ(formatInteger(c.value), c.printed) << c.value;
}

}  // namespace
}  // namespace platform
