# Floats as text and back (float_text.h): the platform library is built with
# the standard library's own conversions where that library has them, and
# with those on the C library's printf and strtod where it has only the
# integer ones (the browser's). Both give the same characters; the tests
# hold the second against the first.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
  #include <charconv>
  int main() {
    char text[32];
    double value = 0;
    const auto written = std::to_chars(text, text + sizeof text, 1.5F);
    std::to_chars(text, text + sizeof text, 1.5F, std::chars_format::scientific, 3);
    return static_cast<int>(std::from_chars(text, written.ptr, value).ec);
  }]] KIEMURA_STANDARD_FLOAT_TEXT)
if(KIEMURA_STANDARD_FLOAT_TEXT)
  target_sources(kiemura_platform PRIVATE float_text_standard.cpp)
else()
  target_sources(kiemura_platform PRIVATE float_text_c_library.cpp)
endif()
