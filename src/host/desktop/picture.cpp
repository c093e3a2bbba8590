/*
 * Keeps an ARGB copy of the screen, allocated once at the full screen height; the callback
 * converts one row of palette indices in place.
 */
#include "host/desktop/picture.h"

#include "platform/palette.h"

namespace host::desktop {

Picture::Picture() : argb_(static_cast<std::size_t>(width) * platform::Screen::height) {}

RowRange Picture::update(const platform::Screen& screen) {
  return shown_.update(screen, [this](int row, std::span<const std::uint8_t> indices) {
    std::uint32_t* out = &argb_[static_cast<std::size_t>(row) * width];
    for (int x = 0; x < width; ++x) out[x] = platform::argbOf(indices[x]);
  });
}

}  // namespace host::desktop
