#include "decimal_option.h"

#include <string>

#include "host/headless/decimal.h"
#include "host/headless/quoted_text.h"

namespace app {

CLI::Validator decimalIn(std::uint64_t min, std::uint64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        const auto number = host::headless::readWhole(text, min, max);
        if (!number) {
          return "bad number " + host::headless::quotedText(text) + ": " +
                 host::headless::wholeFaultReason(*number.fault, min, max);
        }
        text = std::to_string(number.value);
        return {};
      },
      "", "decimal");
}

}  // namespace app
