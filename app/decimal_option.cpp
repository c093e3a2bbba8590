/*
 * Wraps run::readWhole as a CLI11 validator that can rewrite an option's text before it is
 * converted.
 */
#include "decimal_option.h"

#include <string>

#include "run/decimal.h"
#include "run/quoted_text.h"

namespace app {

CLI::Validator decimalIn(std::uint64_t min, std::uint64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        const auto number = run::readWhole(text, min, max);
        if (!number) {
          return "bad number " + run::quotedText(text) + ": " +
                 run::wholeFaultReason(*number.fault, min, max);
        }
        text = std::to_string(number.value);
        // CLI11 takes an empty result as success and other text as the error.
        return {};
      },
      "", "decimal");
}

}  // namespace app
