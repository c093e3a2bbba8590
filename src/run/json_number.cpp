#include "run/json_number.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/float_text.h"

namespace run {

namespace {

// The float's bits, which tell apart what == does not (-0 and 0, NaNs).
std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

nlohmann::ordered_json floatNumber(float value) {
  // JSON numbers are doubles. The double nearest to the float's shortest text
  // prints with the same digits, so that double is stored instead of the
  // float's own (longer) value.
  std::array<char, 32> text{};
  const auto written = platform::writeShortest(text.data(), text.data() + text.size(), value);
  double shortest = 0;
  const auto read = platform::readDouble(text.data(), written.ptr, shortest);
  const bool readsBack =
      read.ec == std::errc{} && bitsOf(static_cast<float>(shortest)) == bitsOf(value);
  // Where the text lies so close to a halfway point that the double would
  // round to a neighbour, the float's exact value keeps the read-back exact.
  return readsBack ? shortest : static_cast<double>(value);
}

nlohmann::ordered_json doubleNumber(double value) {
  // The JSON writer prints doubles in their shortest round-trip form already.
  return value;
}

}  // namespace run
