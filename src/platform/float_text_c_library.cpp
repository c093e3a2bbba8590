// The float conversions for a standard library that has only the integer
// to_chars and from_chars (the browser's): built on the C library's printf
// and strtod, which convert exactly, they give the very text of a complete
// standard library.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/float_text.h"

namespace platform {

namespace {

// A positive finite float as P significant decimal digits and the power of
// ten of the first one: value ~ 0.d1d2...dP * 10^(exponent + 1).
struct Digits {
  std::string digits;
  int exponent = 0;
};

// The value correctly rounded to `count` significant digits.
Digits roundedDigits(double value, int count) {
  char text[160];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  const std::string_view all(text);
  const std::size_t e = all.find('e');
  Digits d;
  d.digits.push_back(all[0]);
  if (count > 1) d.digits.append(all.substr(2, e - 2));
  d.exponent = std::atoi(text + e + 1);
  return d;
}

float valueOf(const Digits& d) {
  const std::string text =
      d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  return std::strtof(text.c_str(), nullptr);
}

// -1, 0 or 1 as the decimal number is below, equal to or above a float's
// exact decimal expansion (which has at most 112 significant digits).
int compareWith(const Digits& d, const Digits& exact) {
  if (d.exponent != exact.exponent) return d.exponent < exact.exponent ? -1 : 1;
  std::string digits = d.digits;
  digits.resize(exact.digits.size(), '0');
  const int order = digits.compare(exact.digits);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The neighbour one unit in the last digit away, towards `up` or down.
Digits neighbour(Digits d, bool up) {
  const std::size_t count = d.digits.size();
  if (up) {
    std::size_t i = count;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.assign(count, '0');
      d.digits[0] = '1';
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  } else {
    std::size_t i = count;
    while (i > 0 && d.digits[i - 1] == '0') d.digits[--i] = '9';
    --d.digits[i - 1];
    if (d.digits[0] == '0') {
      d.digits = std::string(count, '9');
      --d.exponent;
    }
  }
  return d;
}

// The fewest digits that read back as the float; of two such, the nearer.
Digits shortestDigits(float value) {
  constexpr int exactDigits = 120;
  const Digits exact = roundedDigits(value, exactDigits);
  for (int count = 1;; ++count) {
    Digits rounded = roundedDigits(value, count);
    if (valueOf(rounded) == value) return rounded;
    // Just above a power of two the float's neighbour below is nearer than
    // the one above, so the digits on the far side may read back where the
    // nearer ones do not.
    const int side = compareWith(rounded, exact);
    if (side != 0 && count > 1) {
      Digits other = neighbour(rounded, side < 0);
      if (valueOf(other) == value) return other;
    }
  }
}

std::string scientificText(const Digits& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
  const int size = d.exponent < 0 ? -d.exponent : d.exponent;
  text += d.exponent < 0 ? "e-" : "e+";
  if (size < 10) text += '0';
  return text + std::to_string(size);
}

std::string fixedText(const Digits& d, float value) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) {
    // A whole number is written with all its digits, as the float holds it.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  if (d.exponent >= 0) {
    const auto point = static_cast<std::size_t>(d.exponent) + 1;
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
  }
  return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

std::to_chars_result copyOut(char* first, char* last, std::string_view text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size()))
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// "nan", "inf" and zero, with their signs; empty for any other value.
std::string specialText(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0F) return sign + "0";
  return {};
}

// Whether the number strtod read (`number`, the text it used, gave `parsed`)
// lies beyond a double: a finite text read as an infinity, or a text with
// digits other than zeros read as zero.
bool outOfRange(std::string_view number, double parsed) {
  if (std::isinf(parsed)) return number.find_first_of("iI") == std::string_view::npos;
  if (parsed != 0) return false;
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  return mantissa.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

std::to_chars_result writeShortest(char* first, char* last, float value) {
  std::string text = specialText(value);
  if (text.empty()) {
    const float magnitude = std::fabs(value);
    const Digits d = shortestDigits(magnitude);
    const std::string scientific = scientificText(d);
    const std::string fixed = fixedText(d, magnitude);
    text = (value < 0 ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  return copyOut(first, last, text);
}

std::to_chars_result writeScientific(char* first, char* last, float value, int precision) {
  std::string text = specialText(value);
  if (text.empty() || value == 0.0F) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
    text = buffer;
  }
  return copyOut(first, last, text);
}

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
  // "0x1" is the number 0 followed by x1, as the general format reads it.
  std::string text(first, last);
  const std::size_t unsignedAt = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool startsWell = text.size() > unsignedAt && text[unsignedAt] != '+' &&
                          text[unsignedAt] != '-' &&
                          std::isspace(static_cast<unsigned char>(text[unsignedAt])) == 0;
  if (!startsWell) return {first, std::errc::invalid_argument};
  const bool hexadecimal = text.size() > unsignedAt + 1 && text[unsignedAt] == '0' &&
                           (text[unsignedAt + 1] == 'x' || text[unsignedAt + 1] == 'X');
  if (hexadecimal) text.resize(unsignedAt + 1);
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  const auto used = end - text.c_str();
  if (used == 0) return {first, std::errc::invalid_argument};
  if (outOfRange(std::string_view(text).substr(0, static_cast<std::size_t>(used)), parsed)) {
    return {first + used, std::errc::result_out_of_range};
  }
  // Not every C library gives "-nan" its sign.
  value = std::isnan(parsed) && unsignedAt == 1 ? -std::fabs(parsed) : parsed;
  return {first + used, std::errc{}};
}

}  // namespace platform
