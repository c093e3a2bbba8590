// The stand-ins of the browser build, held against this standard library's
// own functions: the game prints its numbers and the simulator writes its
// records through them, so they must give the very same characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/browser/float_chars.h"
#include "host/browser/range_algorithms.h"

namespace host::browser {
namespace {

using Limits = std::numeric_limits<float>;

std::string shortestByStandard(float value) {
  std::array<char, 64> text{};
  // to_chars writes no terminating zero, so the text's end is known only from result.ptr.
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

std::string shortestByStandIn(float value) {
  std::array<char, 64> text{};
  const auto result = shortestChars(text.data(), text.data() + text.size(), value);
  // A failure is reported here by itself, and the text comparison in the calling test still runs.
  EXPECT_EQ(result.ec, std::errc{});
  return {text.data(), result.ptr};
}

std::string scientificByStandard(float value, int precision) {
  std::array<char, 200> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, precision);
  return {text.data(), result.ptr};
}

std::string scientificByStandIn(float value, int precision) {
  // With 120 digits the longest text takes 127 characters: sign, first digit, point, 120 digits
  // and an exponent such as e-45.
  std::array<char, 200> text{};
  const auto result = scientificChars(text.data(), text.data() + text.size(), value, precision);
  EXPECT_EQ(result.ec, std::errc{});
  return {text.data(), result.ptr};
}

// Floats where the forms and the digit searches change: zeros, the
// smallest and largest, exact whole numbers written plainly (1234499968)
// or in exponent form (1e+10), powers of two whose nearer neighbour lies
// below, the first and last plain fractions.
std::vector<float> notableFloats() {
  std::vector<float> values = {0.0F,        -0.0F,      0.1F,         0.3F,        1.0F,          -1.5F,
                               1e-4F,       1e-5F,      0.001F,       1e7F,        1e8F,          1e10F,
                               1.2345e9F,   12345678e3F, 16777216.0F, 33554436.0F, 3.4e38F,       Limits::max(),
                               Limits::min(), Limits::denorm_min(), 1.17549435e-38F, 123456.7F, 9999999.0F, 0.5F};
  // Three of them (2^-96, 2^87, 2^90) read back only from the digits on the
  // far side.
  for (int exponent = -149; exponent <= 127; ++exponent) values.push_back(std::ldexp(1.0F, exponent));
  return values;
}

// A spread of bit patterns over every sign, exponent and mantissa.
std::vector<float> sweptFloats() {
  std::vector<float> values;
  // The counter has 64 bits because a 32-bit one would wrap before reaching 2^32 and never end the
  // loop. The step is 65536 - 15, so each one raises the upper half of the pattern by one and
  // lowers the lower half by 15, with a borrow now and then. That varies the low mantissa bits
  // along with sign and exponent, in 65,552 values.
  for (std::uint64_t bits = 0; bits < (1ULL << 32); bits += 65'521) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  return values;
}

TEST(FloatChars, ShortestTextIsTheStandardOne) {
  for (const auto& values : {notableFloats(), sweptFloats()}) {
    for (const float value : values) {
      // Comparing texts keeps -0 apart from 0 and lets the NaN patterns of the sweep be compared
      // too, which equality of floats would not. The message gives the bit pattern, which names
      // the float exactly.
      EXPECT_EQ(shortestByStandIn(value), shortestByStandard(value)) << std::bit_cast<std::uint32_t>(value);
    }
  }
}

TEST(FloatChars, NotANumberAndInfinitiesAreNamed) {
  // Both signs are tried because the sign of a NaN can show in the text as well.
  for (const float value : {Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()}) {
    EXPECT_EQ(shortestByStandIn(value), shortestByStandard(value));
    EXPECT_EQ(scientificByStandIn(value, 120), scientificByStandard(value, 120));
  }
}

TEST(FloatChars, ExactExponentFormIsTheStandardOne) {
  // The number printer asks for 120 digits: every float's exact value.
  for (const auto& values : {notableFloats(), sweptFloats()}) {
    for (const float value : values) {
      // A NaN has no digits to compare; the test above covers its name in this form.
      if (std::isnan(value)) continue;
      // 2^-149, the smallest float, has 105 significant digits, so 120 after the point leave
      // nothing to round and the rest are zeros.
      EXPECT_EQ(scientificByStandIn(value, 120), scientificByStandard(value, 120))
          << std::bit_cast<std::uint32_t>(value);
    }
  }
  // Three digits do force rounding: 0.1F is slightly more than 0.1 and becomes 1.000e-01.
  EXPECT_EQ(scientificByStandIn(0.1F, 3), scientificByStandard(0.1F, 3));
}

TEST(FloatChars, ShortBufferIsRefused) {
  std::array<char, 4> text{};
  // The text 0.123 needs five characters and the buffer has four. As with std::to_chars, the error
  // then comes with a pointer to the buffer's end.
  const auto result = shortestChars(text.data(), text.data() + text.size(), 0.123F);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, text.data() + text.size());
}

TEST(FloatChars, DoublesReadAsTheStandardReadsThem) {
  // Besides plain numbers, the list has texts that are read only in part (12abc stops after 12, 1e
  // after 1, 0x10 after 0), texts refused outright (+1, a leading space, --1) and values beyond a
  // double (1e400).
  std::vector<std::string> texts = {"0", "-0", "0.1", "1e+10", "1234499968", "3.4e+38", "1e-45", ".5", "5.",
                                    "12abc", "1e", "1e+", "-", "", "+1", " 1", "0x10", "--1", "1e400", "-1e400",
                                    "inf", "-inf", "nan", "1.7976931348623157e308"};
  for (const float value : notableFloats()) texts.push_back(shortestByStandard(value));
  for (const std::string& text : texts) {
    double byStandard = -7;
    double byStandIn = -7;
    const auto standard = std::from_chars(text.data(), text.data() + text.size(), byStandard);
    const auto standIn = doubleFromChars(text.data(), text.data() + text.size(), byStandIn);
    EXPECT_EQ(standIn.ec, standard.ec) << text;
    EXPECT_EQ(standIn.ptr - text.data(), standard.ptr - text.data()) << text;
    // Two NaNs may differ in their bits and still both be right, so they are left out. For the
    // rest, comparing bits also tells -0 from 0.
    if (!std::isnan(byStandard)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(byStandIn), std::bit_cast<std::uint64_t>(byStandard)) << text;
    }
  }
}

// --- Range algorithms --------------------------------------------------

struct Row {
  int usage;
  std::string_view code;
};
// The rows must stay in ascending order of usage: the lower bound search relies on it and the
// static_assert below checks it.
constexpr std::array<Row, 5> rows{{{4, "KeyA"}, {7, "KeyD"}, {40, "Enter"}, {79, "ArrowRight"}, {82, "ArrowUp"}}};

TEST(RangeAlgorithms, FindByProjectionAsTheStandardDoes) {
  for (const std::string_view code : {"KeyA", "Enter", "ArrowUp", "Numpad8", ""}) {
    // Both calls search the same array, so their iterators can be compared directly; for a code in
    // no row, such as Numpad8, both must give the end.
    EXPECT_EQ(FindInRange{}(rows, code, &Row::code), std::ranges::find(rows, code, &Row::code)) << code;
  }
}

TEST(RangeAlgorithms, LowerBoundByProjectionAsTheStandardDoes) {
  // The range runs past both ends of the table and through its gaps: 0 gives the row with 4, 5 the
  // row with 7, and 83 the end.
  for (int usage = 0; usage <= 90; ++usage) {
    EXPECT_EQ(LowerBoundInRange{}(rows, usage, {}, &Row::usage), std::ranges::lower_bound(rows, usage, {}, &Row::usage))
        << usage;
  }
  // An empty range has no element to look at, so the search must return its end without reading
  // one.
  const std::array<int, 0> none{};
  EXPECT_EQ(LowerBoundInRange{}(none, 3), none.end());
}

TEST(RangeAlgorithms, IsSortedAsTheStandardSays) {
  static_assert(RangeIsSorted{}(rows, {}, &Row::usage), "usable where the table checks its order");
  // Equal neighbours count as sorted in either order, while {2, 1} is sorted only under greater.
  const std::vector<std::vector<int>> cases = {{}, {1}, {1, 1, 2}, {2, 1}, {1, 3, 2}, {1, 2, 3, 3}};
  for (const auto& values : cases) {
    EXPECT_EQ(RangeIsSorted{}(values), std::ranges::is_sorted(values));
    EXPECT_EQ(RangeIsSorted{}(values, std::ranges::greater{}), std::ranges::is_sorted(values, std::ranges::greater{}));
  }
}

}  // namespace
}  // namespace host::browser
