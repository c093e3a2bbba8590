#pragma once
// The one reader of whole numbers typed by a user, in scripts and on command
// lines alike: decimal digits only, so "010" is ten, and "0x0a", "+5", "1e3"
// or " 5" are not numbers at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace run {

// Why a text is not a number in the range asked for.
enum class NumberFault {
  NotDecimal,       // not made of decimal digits alone
  TooManyDecimals,  // more decimals than the value can hold
  TooSmall,
  TooLarge,
};

// A number read from text, or why it could not be read.
template <class Value>
struct NumberRead {
  Value value{};
  std::optional<NumberFault> fault;
  explicit operator bool() const { return !fault; }
};

// A whole number written in decimal digits only, from `min` to `max`. A
// value beyond 2^64 - 1 is too large, not malformed.
NumberRead<std::uint64_t> readWhole(std::string_view text, std::uint64_t min, std::uint64_t max);

// What is wrong with a whole number, for a message: "not a whole number
// (decimal digits only)", "too large: at most 255", "1 or more" (only where
// 0 was given and 1 is the least), "too small: at least 3".
std::string wholeFaultReason(NumberFault fault, std::uint64_t min, std::uint64_t max);

}  // namespace run
