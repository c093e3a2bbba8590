/*
 * Runs tables of cases through the reader of whole numbers and through the function that words its
 * refusals. The first table fixes which fault a text gives within a range, the second the message
 * for a fault and that range.
 */
#include "run/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace run {
namespace {

// The largest 64-bit value, 18446744073709551615. As a bound it makes the type's own limit the one
// being tested: one more must be refused, not wrap to 0.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

// `value` is compared only when `fault` is empty; refused cases carry 0 as a filler.
struct WholeCase {
  const char* text;
  std::uint64_t min;
  std::uint64_t max;
  std::uint64_t value;
  std::optional<NumberFault> fault;
};

TEST(DecimalWhole, ReadsDecimalDigitsOnlyAndTellsWhyTheRestAreRefused) {
  const WholeCase cases[] = {
      {"0", 0, 255, 0, std::nullopt},
      {"255", 0, 255, 255, std::nullopt},
      {"010", 0, 255, 10, std::nullopt},  // a leading zero is no octal
      {"09", 0, 255, 9, std::nullopt},
      {"0000000000000000000000000001", 0, 255, 1, std::nullopt},
      {"18446744073709551615", 0, most, most, std::nullopt},
      {"256", 0, 255, 0, NumberFault::TooLarge},
      {"18446744073709551616", 0, most, 0, NumberFault::TooLarge},  // beyond 64 bits
      {"99999999999999999999999999", 0, 255, 0, NumberFault::TooLarge},
      {"0", 1, 127, 0, NumberFault::TooSmall},
      {"2", 3, 9, 0, NumberFault::TooSmall},
      {"0x0a", 0, 255, 0, NumberFault::NotDecimal},
      {"1e3", 0, most, 0, NumberFault::NotDecimal},
      {"+5", 0, 255, 0, NumberFault::NotDecimal},
      {"-1", 0, 255, 0, NumberFault::NotDecimal},
      {" 5", 0, 255, 0, NumberFault::NotDecimal},
      {"5 ", 0, 255, 0, NumberFault::NotDecimal},
      {"1.5", 0, 255, 0, NumberFault::NotDecimal},
      {"", 0, 255, 0, NumberFault::NotDecimal},
      {"\xd9\xa3", 0, 255, 0, NumberFault::NotDecimal},  // an Arabic-Indic three
  };
  for (const WholeCase& c : cases) {
    const auto read = readWhole(c.text, c.min, c.max);
    EXPECT_EQ(read.fault, c.fault) << c.text;
    // The result converts to true exactly when there is no fault, so callers can test it directly.
    EXPECT_EQ(static_cast<bool>(read), !c.fault) << c.text;
    if (!c.fault) {
      EXPECT_EQ(read.value, c.value) << c.text;
    }
  }
}

struct ReasonCase {
  NumberFault fault;
  std::uint64_t min;
  std::uint64_t max;
  const char* reason;
};

// A minimum of 1 has its own wording, "1 or more", while a minimum of 3 gets the general one. Only
// the message for text that is not decimal names both ends of the range.
TEST(DecimalWhole, GivesTheTrueReason) {
  const ReasonCase cases[] = {
      {NumberFault::TooLarge, 0, 255, "too large: at most 255"},
      {NumberFault::TooSmall, 1, 127, "1 or more"},
      {NumberFault::TooSmall, 3, 9, "too small: at least 3"},
      {NumberFault::NotDecimal, 0, 255, "not a whole number (decimal digits only, 0 to 255)"},
  };
  for (const ReasonCase& c : cases) {
    EXPECT_EQ(wholeFaultReason(c.fault, c.min, c.max), c.reason) << c.reason;
  }
}

}  // namespace
}  // namespace run
