#include "host/headless/json_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

namespace host::headless {

nlohmann::ordered_json floatNumber(float value) {
  // JSON numbers are doubles. The double nearest to the float's shortest text
  // prints with the same digits, so that double is stored instead of the
  // float's own (longer) value.
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  double shortest = 0;
  const auto read = std::from_chars(text.data(), written.ptr, shortest);
  const bool readsBack =
      read.ec == std::errc{} && std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) ==
                                    std::bit_cast<std::uint32_t>(value);
  // Where the text lies so close to a halfway point that the double would
  // round to a neighbour, the float's exact value keeps the read-back exact.
  return readsBack ? shortest : static_cast<double>(value);
}

nlohmann::ordered_json doubleNumber(double value) {
  // The JSON writer prints doubles in their shortest round-trip form already.
  return value;
}

}  // namespace host::headless
