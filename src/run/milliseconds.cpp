/*
 * Turns decimal milliseconds into whole nanoseconds and back without floating point, so no digit
 * is lost to rounding. Reading splits the text at the first point, checks both halves and then
 * picks the one fault to report; writing pads the remainder to six digits and strips the zeros at
 * its end.
 */
#include "run/milliseconds.h"

namespace run {

namespace {

constexpr std::size_t decimals = 6;

// The nanoseconds of up to six decimals of a millisecond.
NumberRead<platform::Nanoseconds> fractionValue(std::string_view fraction) {
  NumberRead<platform::Nanoseconds> read;
  // The widest limit, because the length test below is what bounds the value: six digits give at
  // most 999999.
  const auto digits = readWhole(fraction, 0, ~std::uint64_t{0});
  if (digits.fault == NumberFault::NotDecimal) {
    read.fault = NumberFault::NotDecimal;
  } else if (fraction.size() > decimals) {
    read.fault = NumberFault::TooManyDecimals;
  } else {
    read.value = static_cast<platform::Nanoseconds>(digits.value);
    // Scales by the digits not written: "5" becomes 500000 and "05" becomes 50000.
    for (std::size_t i = fraction.size(); i < decimals; ++i) read.value *= 10;
  }
  return read;
}

}  // namespace

NumberRead<platform::Nanoseconds> readMilliseconds(std::string_view text,
                                                   platform::Nanoseconds max) {
  constexpr platform::Nanoseconds perMs = platform::nanosecondsPerMillisecond;
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  NumberRead<platform::Nanoseconds> read;
  NumberRead<platform::Nanoseconds> fraction;
  if (point != std::string_view::npos) fraction = fractionValue(text.substr(point + 1));
  // Limiting the whole part to max / perMs keeps the product below from passing max, so it cannot
  // overflow.
  const auto wholeRead = readWhole(whole, 0, static_cast<std::uint64_t>(max / perMs));
  // A malformed half outranks a range fault in the other, so "x.1234567" is reported as not
  // decimal and not as too many decimals.
  if (wholeRead.fault == NumberFault::NotDecimal || fraction.fault == NumberFault::NotDecimal) {
    read.fault = NumberFault::NotDecimal;
  } else if (wholeRead.fault) {
    read.fault = wholeRead.fault;
  } else if (fraction.fault) {
    read.fault = fraction.fault;
  } else {
    read.value = static_cast<platform::Nanoseconds>(wholeRead.value) * perMs + fraction.value;
    // The fraction can still carry the sum over: with a max of 1000 ms, "1000.5" passes the whole
    // part's limit and fails here.
    if (read.value > max) read.fault = NumberFault::TooLarge;
  }
  return read;
}

std::string millisecondsFaultReason(NumberFault fault, platform::Nanoseconds max) {
  switch (fault) {
    case NumberFault::TooLarge:
      return "too large: at most " + formatMilliseconds(max) + " ms";
    case NumberFault::TooManyDecimals:
      return "more than 6 decimals (the finest is 0.000001 ms)";
    case NumberFault::TooSmall:
    case NumberFault::NotDecimal:
      break;
  }
  return "milliseconds in decimal digits, not negative, at most 6 decimals (e.g. 1500 or 12.5)";
}

std::string formatMilliseconds(platform::Nanoseconds time) {
  std::string text = std::to_string(time / platform::nanosecondsPerMillisecond);
  std::string fraction = std::to_string(time % platform::nanosecondsPerMillisecond);
  // Restores the leading zeros that to_string drops: 12005000 leaves 5000, padded to "005000" and
  // trimmed to "005", giving "12.005".
  fraction.insert(0, decimals - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += '.' + fraction;
  return text;
}

}  // namespace run
