/*
 * Checks the conversion between millisecond text and whole nanoseconds in both directions, along
 * with the wording of refusals. Times are compared as integers, so a result that is off by a
 * single nanosecond fails.
 */
#include "run/milliseconds.h"

#include <gtest/gtest.h>

namespace run {
namespace {

// `max` is an inclusive bound in nanoseconds, although the text is in milliseconds. `nanoseconds`
// is compared only when no fault is expected.
struct MillisecondsCase {
  const char* text;
  platform::Nanoseconds max;
  platform::Nanoseconds nanoseconds;
  std::optional<NumberFault> fault;
};

constexpr platform::Nanoseconds anyTime = latestTime;

TEST(Milliseconds, ReadsWholeAndDecimalTimesAndTellsWhyTheRestAreRefused) {
  // One millisecond is 1'000'000 ns, so "12.5" gives 12'000'000 + 500'000. With a bound of
  // 1'000'000'000 ns, "1000" just fits and "1000.000001" is over by 1 ns. A seventh decimal is
  // refused, not rounded.
  const MillisecondsCase cases[] = {
      {"0", anyTime, 0, std::nullopt},
      {"1500", anyTime, 1'500'000'000, std::nullopt},
      {"12.5", anyTime, 12'500'000, std::nullopt},
      {"0.000001", anyTime, 1, std::nullopt},
      {"007.25", anyTime, 7'250'000, std::nullopt},
      {"999999999999.999999", anyTime, 999'999'999'999'999'999, std::nullopt},
      {"1000", 1'000'000'000, 1'000'000'000, std::nullopt},  // the bound itself
      {"1000.000001", 1'000'000'000, 0, NumberFault::TooLarge},
      {"1001", 1'000'000'000, 0, NumberFault::TooLarge},
      {"1000000000000", anyTime, 0, NumberFault::TooLarge},  // 10^12 ms and beyond
      {"99999999999999999999999", anyTime, 0, NumberFault::TooLarge},
      {"0.0000001", anyTime, 0, NumberFault::TooManyDecimals},  // finer than a nanosecond
      {"-5", anyTime, 0, NumberFault::NotDecimal},
      {"+5", anyTime, 0, NumberFault::NotDecimal},
      {"5.", anyTime, 0, NumberFault::NotDecimal},
      {".5", anyTime, 0, NumberFault::NotDecimal},
      {"1e3", anyTime, 0, NumberFault::NotDecimal},
      {"0x10", anyTime, 0, NumberFault::NotDecimal},
      {"1.2.3", anyTime, 0, NumberFault::NotDecimal},
      {"1.5x", anyTime, 0, NumberFault::NotDecimal},
      {"", anyTime, 0, NumberFault::NotDecimal},
  };
  for (const MillisecondsCase& c : cases) {
    const auto read = readMilliseconds(c.text, c.max);
    EXPECT_EQ(read.fault, c.fault) << c.text;
    if (!c.fault) {
      EXPECT_EQ(read.value, c.nanoseconds) << c.text;
    }
  }
}

// The bound is passed in nanoseconds but worded in milliseconds: 1'000'000'000 appears as 1000 ms.
// The other two messages do not mention it.
TEST(Milliseconds, GivesTheTrueReasonForARefusedTime) {
  const std::pair<NumberFault, const char*> cases[] = {
      {NumberFault::TooLarge, "too large: at most 1000 ms"},
      {NumberFault::TooManyDecimals, "more than 6 decimals (the finest is 0.000001 ms)"},
      {NumberFault::NotDecimal,
       "milliseconds in decimal digits, not negative, at most 6 decimals (e.g. 1500 or 12.5)"},
  };
  for (const auto& [fault, reason] : cases) {
    EXPECT_EQ(millisecondsFaultReason(fault, 1'000'000'000), reason);
  }
}

// 12'345'678'901 ns is 12345 ms and 678'901 ns, hence "12345.678901"; 12'500'000 ns drops its
// closing zeros and becomes "12.5".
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
    // Reading the text back must give the same count, so formatting loses nothing.
    EXPECT_EQ(readMilliseconds(text).value, nanoseconds) << text;
  }
}

}  // namespace
}  // namespace run
