#pragma once
// The 8 x 16 glyphs of the 256 code page 850 characters, converted from the
// Spleen 8x16 font by tools/convert_font.py.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// One glyph: 16 rows, the most significant bit is the leftmost pixel.
using Glyph = std::array<std::uint8_t, glyphHeight>;

// The glyph of a code page 850 byte.
const Glyph& glyph(std::uint8_t character);

}  // namespace platform
