#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/float_text.h"

namespace platform {

namespace {

constexpr int significantDigits = 7;

// A float's magnitude reduced to at most 7 significant digits: the value is
// `digits` times 10 to the power `exponent`, and `digits` has no trailing
// zeros.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Cuts the exact decimal value after the 7th significant digit and rounds up
// when the 8th digit is 5 or more (so ties go away from zero, whatever the
// digits after the 8th).
Decimal reduceToSevenDigits(float magnitude) {
  if (magnitude == 0.0f) return {"0", 0};
  // A whole number of at most 7 digits is its own reduction; the game prints
  // little else (lengths, times, scores), two of them in every tick.
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    auto kept = static_cast<std::uint32_t>(magnitude);
    int exponent = 0;
    while (kept % 10 == 0) {
      kept /= 10;
      ++exponent;
    }
    return {std::to_string(kept), exponent};
  }
  // A float's exact decimal expansion has at most 112 significant digits, so
  // this many digits after the point reproduce it without any rounding.
  constexpr int exactPrecision = 120;
  char text[exactPrecision + 16];
  const auto [end, error] = writeScientific(text, text + sizeof text, magnitude, exactPrecision);
  (void)error;  // the buffer always suffices
  // text is "d.ddd...e±XX".
  const std::string_view all(text, static_cast<std::size_t>(end - text));
  const std::size_t e = all.find('e');
  int scientificExponent = 0;
  std::from_chars(all.data() + e + 1 + (all[e + 1] == '+' ? 1 : 0), all.data() + all.size(),
                  scientificExponent);
  std::string mantissa;
  mantissa.push_back(all[0]);
  mantissa.append(all.substr(2, e - 2));

  std::uint32_t kept = 0;
  for (int i = 0; i < significantDigits; ++i) kept = kept * 10 + (mantissa[i] - '0');
  if (mantissa[significantDigits] >= '5') {
    ++kept;
    if (kept == 10'000'000) {  // 9999999.5 and the like carry into a new digit
      kept = 1'000'000;
      ++scientificExponent;
    }
  }
  int exponent = scientificExponent - (significantDigits - 1);
  while (kept % 10 == 0) {
    kept /= 10;
    ++exponent;
  }
  return {std::to_string(kept), exponent};
}

// The digits written plainly: with zeros appended, a point inside, or a
// point and leading zeros in front (no zero before the point).
std::string plainForm(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  const int integerDigits = n + d.exponent;
  if (d.exponent >= 0) return d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
  if (integerDigits >= 1) {
    return d.digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
           d.digits.substr(static_cast<std::size_t>(integerDigits));
  }
  std::string out(1, '.');
  out.append(static_cast<std::size_t>(-integerDigits), '0');
  out += d.digits;
  return out;
}

// The first digit, the others after a point, then E, a sign and two digits.
std::string exponentForm(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  std::string out(1, d.digits[0]);
  if (n > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  const int shown = d.exponent + n - 1;
  out += shown < 0 ? "E-" : "E+";
  const int size = shown < 0 ? -shown : shown;
  out.push_back(static_cast<char>('0' + size / 10));
  out.push_back(static_cast<char>('0' + size % 10));
  return out;
}

bool fitsPlainly(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  return d.exponent >= -7 && d.exponent <= 7 && n + d.exponent <= 7;
}

std::string numberPart(float magnitude) {
  // No game value ever becomes infinite or not a number; if one did, it is
  // shown by name rather than as digits.
  if (std::isinf(magnitude)) return "INF";
  if (std::isnan(magnitude)) return "NAN";
  const Decimal d = reduceToSevenDigits(magnitude);
  return fitsPlainly(d) ? plainForm(d) : exponentForm(d);
}

}  // namespace

std::string formatNumber(float value) {
  // Negative zero is not negative: it prints as " 0 ".
  const bool negative = std::signbit(value) && !std::isnan(value) && value != 0.0f;
  std::string out(1, negative ? '-' : ' ');
  out += numberPart(std::fabs(value));
  out += ' ';
  return out;
}

std::string formatInteger(std::int16_t value) {
  const int wide = value;
  // The sign, at most five digits and the space, built in place: the
  // settings screen prints eight of these on every pass.
  char text[8];
  text[0] = wide < 0 ? '-' : ' ';
  char* end = std::to_chars(text + 1, text + sizeof text, wide < 0 ? -wide : wide).ptr;
  *end++ = ' ';
  return {text, end};
}

}  // namespace platform
