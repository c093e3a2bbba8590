/*
 * Reads whole numbers within a range and words the reason when that fails. A number out of range
 * can still stand in the result's value, so the fault must be tested first.
 */
#include "run/decimal.h"

#include <charconv>

namespace run {

NumberRead<std::uint64_t> readWhole(std::string_view text, std::uint64_t min, std::uint64_t max) {
  NumberRead<std::uint64_t> read;
  // Empty text needs its own test: the search finds no wrong character in it.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    read.fault = NumberFault::NotDecimal;
    return read;
  }
  // Only digits are left, so the one way from_chars can fail is overflow.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read.value);
  // On overflow from_chars leaves the value at 0, which without the error test would count as too
  // small or even valid.
  if (error == std::errc::result_out_of_range || read.value > max) {
    read.fault = NumberFault::TooLarge;
  } else if (read.value < min) {
    read.fault = NumberFault::TooSmall;
  }
  return read;
}

std::string wholeFaultReason(NumberFault fault, std::uint64_t min, std::uint64_t max) {
  switch (fault) {
    case NumberFault::TooLarge:
      return "too large: at most " + std::to_string(max);
    case NumberFault::TooSmall:
      return min == 1 ? std::string("1 or more") : "too small: at least " + std::to_string(min);
    case NumberFault::TooManyDecimals:
    case NumberFault::NotDecimal:
      break;
  }
  return "not a whole number (decimal digits only, " + std::to_string(min) + " to " +
         std::to_string(max) + ")";
}

}  // namespace run
