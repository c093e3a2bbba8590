// The float conversions on the C library (those of the browser build), held
// against this standard library's own functions: the game prints its numbers
// and the simulator writes its records through them, so they must give the
// very same characters. This suite links that implementation alone.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/float_text.h"

namespace platform {
namespace {

using Limits = std::numeric_limits<float>;

std::string shortestByStandard(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

std::string shortestByCLibrary(float value) {
  std::array<char, 64> text{};
  const auto result = writeShortest(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc{});
  return {text.data(), result.ptr};
}

std::string scientificByStandard(float value, int precision) {
  std::array<char, 200> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::scientific, precision);
  return {text.data(), result.ptr};
}

std::string scientificByCLibrary(float value, int precision) {
  std::array<char, 200> text{};
  const auto result = writeScientific(text.data(), text.data() + text.size(), value, precision);
  EXPECT_EQ(result.ec, std::errc{});
  return {text.data(), result.ptr};
}

// Floats where the forms and the digit searches change: zeros, the
// smallest and largest, exact whole numbers written plainly (1234499968)
// or in exponent form (1e+10), powers of two whose nearer neighbour lies
// below, the first and last plain fractions.
std::vector<float> notableFloats() {
  std::vector<float> values = {0.0F,
                               -0.0F,
                               0.1F,
                               0.3F,
                               1.0F,
                               -1.5F,
                               1e-4F,
                               1e-5F,
                               0.001F,
                               1e7F,
                               1e8F,
                               1e10F,
                               1.2345e9F,
                               12345678e3F,
                               16777216.0F,
                               33554436.0F,
                               3.4e38F,
                               Limits::max(),
                               Limits::min(),
                               Limits::denorm_min(),
                               1.17549435e-38F,
                               123456.7F,
                               9999999.0F,
                               0.5F};
  // Three of them (2^-96, 2^87, 2^90) read back only from the digits on the
  // far side.
  for (int exponent = -149; exponent <= 127; ++exponent)
    values.push_back(std::ldexp(1.0F, exponent));
  return values;
}

// A spread of bit patterns over every sign, exponent and mantissa.
std::vector<float> sweptFloats() {
  std::vector<float> values;
  for (std::uint64_t bits = 0; bits < (1ULL << 32); bits += 65'521) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  return values;
}

TEST(FloatTextOnCLibrary, ShortestTextIsTheStandardOne) {
  for (const auto& values : {notableFloats(), sweptFloats()}) {
    for (const float value : values) {
      EXPECT_EQ(shortestByCLibrary(value), shortestByStandard(value))
          << std::bit_cast<std::uint32_t>(value);
    }
  }
}

TEST(FloatTextOnCLibrary, NotANumberAndInfinitiesAreNamed) {
  for (const float value :
       {Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()}) {
    EXPECT_EQ(shortestByCLibrary(value), shortestByStandard(value));
    EXPECT_EQ(scientificByCLibrary(value, 120), scientificByStandard(value, 120));
  }
}

TEST(FloatTextOnCLibrary, ExactExponentFormIsTheStandardOne) {
  // The number printer asks for 120 digits: every float's exact value.
  for (const auto& values : {notableFloats(), sweptFloats()}) {
    for (const float value : values) {
      if (std::isnan(value)) continue;
      EXPECT_EQ(scientificByCLibrary(value, 120), scientificByStandard(value, 120))
          << std::bit_cast<std::uint32_t>(value);
    }
  }
  EXPECT_EQ(scientificByCLibrary(0.1F, 3), scientificByStandard(0.1F, 3));
}

TEST(FloatTextOnCLibrary, DoublesReadAsTheStandardReadsThem) {
  std::vector<std::string> texts = {
      "0",      "-0",       "0.1",      "1e+10",  "1234499968", "3.4e+38",
      "1e-45",  ".5",       "5.",       "12abc",  "1e",         "1e+",
      "-",      "",         "+1",       " 1",     "0x10",       "--1",
      "1e400",  "-1e400",   "inf",      "-inf",   "nan",        "1.7976931348623157e308",
      "1e-400", "-2e-324",  "4.9e-324", "1e-310", "0e999",      "0.000",
      "1e400i", "infinity", "-nan"};
  for (const float value : notableFloats()) texts.push_back(shortestByStandard(value));
  for (const std::string& text : texts) {
    double byStandard = -7;
    double byCLibrary = -7;
    const auto standard = std::from_chars(text.data(), text.data() + text.size(), byStandard);
    const auto cLibrary = readDouble(text.data(), text.data() + text.size(), byCLibrary);
    EXPECT_EQ(cLibrary.ec, standard.ec) << text;
    EXPECT_EQ(cLibrary.ptr - text.data(), standard.ptr - text.data()) << text;
    EXPECT_EQ(std::signbit(byCLibrary), std::signbit(byStandard)) << text;
    if (!std::isnan(byStandard)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(byCLibrary), std::bit_cast<std::uint64_t>(byStandard))
          << text;
    }
  }
}

}  // namespace
}  // namespace platform
