/*
 * Builds the validators that the programs attach to their options. Each returns an empty string to
 * accept a value and a message to refuse it. The numeric and time ones also rewrite the text in
 * place, so they belong in `transform`; the name ones only look.
 */
#include "option_values.h"

#include <string>

#include "platform/time_of_day.h"
#include "run/decimal.h"
#include "run/milliseconds.h"
#include "run/quoted_text.h"
#include "run/script_run.h"

namespace app {

namespace {

// A validator that refuses the empty text with `reason`.
CLI::Validator notEmpty(const std::string& reason, const std::string& kind) {
  // `reason` is captured by value because the validator outlives this call.
  return CLI::Validator(
      [reason](const std::string& text) -> std::string { return text.empty() ? reason : ""; }, "",
      kind);
}

}  // namespace

CLI::Validator decimalIn(std::uint64_t min, std::uint64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        const auto number = run::readWhole(text, min, max);
        if (!number) {
          return "bad number " + run::quotedText(text) + ": " +
                 run::wholeFaultReason(*number.fault, min, max);
        }
        // "010" is stored as "10", so the library's conversion never sees a leading zero it could
        // take for octal.
        text = std::to_string(number.value);
        return {};
      },
      "", "decimal");
}

CLI::Validator virtualTimeUpTo(platform::Nanoseconds max) {
  return CLI::Validator(
      [max](std::string& text) -> std::string {
        const auto time = run::readMilliseconds(text, max);
        if (!time) {
          // The hint in hours is true only of the limit `longestRun`, so any other `max` goes
          // without it.
          const bool tooLong = *time.fault == run::NumberFault::TooLarge && max == run::longestRun;
          return "bad time " + run::quotedText(text) + ": " +
                 run::millisecondsFaultReason(*time.fault, max) +
                 (tooLong ? " (48 virtual hours)" : "");
        }
        text = std::to_string(time.value);
        return {};
      },
      "", "virtual time");
}

CLI::Validator timeOfDay() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const auto hundredths = platform::parseTimeOfDay(text);
        if (!hundredths) {
          return "bad time of day " + run::quotedText(text) + ": HH:MM:SS or HH:MM:SS.CC";
        }
        // For example "01:02:03.04" becomes "372304".
        text = std::to_string(*hundredths);
        return {};
      },
      "", "time of day");
}

CLI::Validator fileName() { return notEmpty("the file name is empty", "file name"); }

CLI::Validator filled() { return notEmpty("the value is empty", "value"); }

}  // namespace app
