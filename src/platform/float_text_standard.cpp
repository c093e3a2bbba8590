// The float conversions by the standard library, where it has them.

#include <charconv>

#include "platform/float_text.h"

namespace platform {

std::to_chars_result writeShortest(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}

std::to_chars_result writeScientific(char* first, char* last, float value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

}  // namespace platform
