#pragma once
// Floats as text and text as doubles: the three conversions the program
// makes, each giving exactly what C++20's floating-point std::to_chars and
// std::from_chars give. The game prints its numbers through them and the
// record is written through them, so every build must produce the very same
// characters. The build links one of two implementations: the standard
// library's own (float_text_standard.cpp) where it has them, and one on the
// C library's exact printf and strtod (float_text_c_library.cpp) where it
// does not (the browser's).

#include <charconv>

namespace platform {

// As std::to_chars(first, last, value): the shortest text that reads back as
// the float, plain or in exponent form, whichever is shorter; value_too_large
// (and `last`) when it does not fit.
std::to_chars_result writeShortest(char* first, char* last, float value);

// As std::to_chars(first, last, value, std::chars_format::scientific,
// precision): "d.ddde±XX", the exact value rounded to `precision` digits
// after the point.
std::to_chars_result writeScientific(char* first, char* last, float value, int precision);

// As std::from_chars(first, last, value) for a double: the longest prefix
// that is a number in the general format (no leading blanks, no plus sign,
// no "0x"); value is left as it was on any error.
std::from_chars_result readDouble(const char* first, const char* last, double& value);

}  // namespace platform
