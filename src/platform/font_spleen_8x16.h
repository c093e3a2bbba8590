#pragma once
// The glyph table generated from the Spleen 8x16 font by
// tools/convert_font.py, indexed by code page 850 byte.

#include <array>

#include "platform/font.h"

namespace platform {

extern const std::array<Glyph, 256> spleen8x16;

}  // namespace platform
