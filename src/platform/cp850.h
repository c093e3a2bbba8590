#pragma once
// The PC's character set, code page 850. Program texts are UTF-8 in the
// source; the screen holds code page 850 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Converts UTF-8 text to code page 850 bytes; a character that code page 850
// lacks (or a malformed sequence) becomes '?'.
std::string utf8ToCp850(std::string_view utf8);

// The UTF-8 form of one code page 850 byte (bytes 0-31 and 127 give the PC's
// symbols, as the screen shows them).
std::string_view cp850ToUtf8(std::uint8_t byte);

}  // namespace platform
