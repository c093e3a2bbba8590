/*
 * Checks the conversion between millisecond text and whole nanoseconds, first the accepted and
 * refused spellings, then formatting and the way back.
 */
#include "host/headless/milliseconds.h"

#include <gtest/gtest.h>

namespace host::headless {
namespace {

struct MillisecondsCase {
  const char* text;
  std::optional<platform::Nanoseconds> nanoseconds;
};

TEST(Milliseconds, ParsesWholeAndDecimalTimesAndRefusesTheRest) {
  // Twelve digits before the point and six after it are the limit, which keeps the largest result,
  // 10^18 - 1, within 64 bits. Signs, exponents and a point without digits on both sides are
  // refused.
  const MillisecondsCase cases[] = {
      {"0", 0},
      {"1500", 1'500'000'000},
      {"12.5", 12'500'000},
      {"0.000001", 1},
      {"007.25", 7'250'000},
      {"999999999999.999999", 999'999'999'999'999'999},
      {"1000000000000", std::nullopt},  // 10^12 ms and beyond
      {"0.0000001", std::nullopt},      // finer than a nanosecond
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"5.", std::nullopt},
      {".5", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const MillisecondsCase& c : cases) {
    EXPECT_EQ(parseMilliseconds(c.text), c.nanoseconds) << c.text;
  }
}

TEST(Milliseconds, FormatsExactlyWithoutTrailingZeros) {
  const std::pair<platform::Nanoseconds, const char*> cases[] = {
      {0, "0"},
      {1, "0.000001"},
      {12'500'000, "12.5"},
      {2'000'000'000, "2000"},
      {12'345'678'901, "12345.678901"},
  };
  for (const auto& [nanoseconds, text] : cases) {
    EXPECT_EQ(formatMilliseconds(nanoseconds), text);
    // Holds since formatting is exact: 12345678901 ns is 12345 ms and 678901 millionths.
    EXPECT_EQ(parseMilliseconds(text), nanoseconds) << text;
  }
}

}  // namespace
}  // namespace host::headless
