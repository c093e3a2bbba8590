/*
 * Finds glyphs by plain indexing: a byte cannot exceed the table's last index, 255.
 */
#include "platform/font.h"

#include "platform/font_spleen_8x16.h"

namespace platform {

const Glyph& glyph(std::uint8_t character) { return spleen8x16[character]; }

}  // namespace platform
