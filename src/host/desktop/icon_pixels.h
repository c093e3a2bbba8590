#pragma once
// The game's icon (app/kiemura.svg) as pixels for the window's title bar and
// the desktop's task switcher, drawn by tools/convert_icon.py.

#include <array>
#include <cstdint>

namespace host::desktop {

inline constexpr int iconSize = 64;

// Row by row from the top, each pixel 0xAARRGGBB.
extern const std::array<std::uint32_t, iconSize * iconSize> iconPixels;

}  // namespace host::desktop
