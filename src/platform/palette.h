#pragma once
// The standard 16-colour VGA palette, which the game never changes: the
// colour of every index a pixel or a text cell holds.

#include <array>
#include <cstdint>

namespace platform {

// Index 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8 dark grey, 9 light blue, 10 light green, 11 light cyan,
// 12 light red, 13 light magenta, 14 yellow, 15 white; as 0xAARRGGBB.
inline constexpr std::array<std::uint32_t, 16> palette{
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The colour of an index (only its low four bits count) as 0xAARRGGBB.
inline constexpr std::uint32_t argbOf(std::uint8_t index) { return palette[index & 0x0F]; }

inline constexpr std::uint8_t redOf(std::uint32_t argb) { return (argb >> 16) & 0xFF; }
inline constexpr std::uint8_t greenOf(std::uint32_t argb) { return (argb >> 8) & 0xFF; }
inline constexpr std::uint8_t blueOf(std::uint32_t argb) { return argb & 0xFF; }

}  // namespace platform
