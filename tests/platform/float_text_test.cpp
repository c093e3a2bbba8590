// The float conversions by their texts. This file is built twice: with the
// conversions the build chose (the standard library's on this machine) and
// with those on the C library (the browser's), so that both are held to the
// same table.

#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {
namespace {

using Limits = std::numeric_limits<float>;

std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(FloatText, ShortestTextReadsBackAndPicksTheShorterForm) {
  struct Case {
    float value;
    std::string_view text;
  };
  // Plain and exponent forms where they change over, whole numbers written
  // with every digit the float holds (1234499968), the ends of the range,
  // powers of two whose nearer neighbour lies below (2^90, 2^-96).
  const Case cases[] = {
      {0.0F, "0"},
      {-0.0F, "-0"},
      {1.0F, "1"},
      {-1.5F, "-1.5"},
      {0.1F, "0.1"},
      {0.001F, "0.001"},
      {1e-4F, "1e-04"},
      {123456.7F, "123456.7"},
      {9999999.0F, "9999999"},
      {1e7F, "1e+07"},
      {16777216.0F, "16777216"},
      {1.2345e9F, "1234499968"},
      {1e10F, "1e+10"},
      {Limits::max(), "3.4028235e+38"},
      {Limits::min(), "1.1754944e-38"},
      {Limits::denorm_min(), "1e-45"},
      {std::ldexp(1.0F, 90), "1.2379401e+27"},
      {std::ldexp(1.0F, -96), "1.2621775e-29"},
      {Limits::infinity(), "inf"},
      {-Limits::infinity(), "-inf"},
      {Limits::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    std::array<char, 32> text{};
    const auto written = writeShortest(text.data(), text.data() + text.size(), c.value);
    EXPECT_EQ(written.ec, std::errc{}) << c.text;
    EXPECT_EQ(std::string_view(text.data(), written.ptr), c.text);
  }
}

TEST(FloatText, ExponentFormIsTheExactValueRoundedToItsPrecision) {
  struct Case {
    float value;
    int precision;
    std::string_view text;
  };
  // The exact value, ties to even (1.5 and 2.5 both to 2), then zeros.
  const Case cases[] = {
      {0.1F, 10, "1.0000000149e-01"},
      {0.1F, 30, "1.000000014901161193847656250000e-01"},
      {1.5F, 0, "2e+00"},
      {2.5F, 0, "2e+00"},
      {0.125F, 0, "1e-01"},
      {-0.0F, 3, "-0.000e+00"},
      {1e10F, 2, "1.00e+10"},
      {Limits::max(), 10, "3.4028234664e+38"},
      {Limits::denorm_min(), 10, "1.4012984643e-45"},
      {-Limits::infinity(), 3, "-inf"},
  };
  for (const Case& c : cases) {
    std::array<char, 64> text{};
    const auto written =
        writeScientific(text.data(), text.data() + text.size(), c.value, c.precision);
    EXPECT_EQ(written.ec, std::errc{}) << c.text;
    EXPECT_EQ(std::string_view(text.data(), written.ptr), c.text);
  }
}

TEST(FloatText, ShortBufferIsRefused) {
  std::array<char, 4> text{};
  const auto shortest = writeShortest(text.data(), text.data() + text.size(), 0.123F);
  EXPECT_EQ(shortest.ec, std::errc::value_too_large);
  EXPECT_EQ(shortest.ptr, text.data() + text.size());
  const auto scientific = writeScientific(text.data(), text.data() + text.size(), 0.5F, 3);
  EXPECT_EQ(scientific.ec, std::errc::value_too_large);
  EXPECT_EQ(scientific.ptr, text.data() + text.size());
}

TEST(FloatText, DoubleIsReadFromTheLongestNumberAtTheStart) {
  constexpr double untouched = -7;
  struct Case {
    std::string_view text;
    std::errc error;
    std::size_t used;
    double value;
  };
  // No blanks, plus sign or "0x" (read as 0); beyond a double either way is
  // out of range and leaves the value as it was.
  const Case cases[] = {
      {"0.1", std::errc{}, 3, 0.1},
      {"-0", std::errc{}, 2, -0.0},
      {"1234499968", std::errc{}, 10, 1234499968.0},
      {"12abc", std::errc{}, 2, 12.0},
      {"1e", std::errc{}, 1, 1.0},
      {"0x10", std::errc{}, 1, 0.0},
      {"4.9e-324", std::errc{}, 8, std::numeric_limits<double>::denorm_min()},
      {"1e400", std::errc::result_out_of_range, 5, untouched},
      {"-1e-400", std::errc::result_out_of_range, 7, untouched},
      {"+1", std::errc::invalid_argument, 0, untouched},
      {" 1", std::errc::invalid_argument, 0, untouched},
      {"-", std::errc::invalid_argument, 0, untouched},
      {"", std::errc::invalid_argument, 0, untouched},
  };
  for (const Case& c : cases) {
    double value = untouched;
    const auto read = readDouble(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(read.ec, c.error) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(read.ptr - c.text.data()), c.used) << c.text;
    EXPECT_EQ(bitsOf(value), bitsOf(c.value)) << c.text;
  }
  for (const std::string_view text : {"nan", "-nan", "-NaN"}) {
    double value = 0;
    const auto read = readDouble(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(read.ec, std::errc{}) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
    EXPECT_EQ(std::signbit(value), text[0] == '-') << text;
  }
}

}  // namespace
}  // namespace platform
