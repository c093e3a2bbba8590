/*
 * Keeps an RGBA copy of the screen: ShownScreen picks the rows, and the callback converts them in
 * place.
 */
#include "host/browser/canvas_picture.h"

#include "platform/palette.h"

namespace host::browser {

CanvasPicture::CanvasPicture()
    : rgba_(static_cast<std::size_t>(width) * platform::Screen::height * 4) {}

RowRange CanvasPicture::update(const platform::Screen& screen) {
  return shown_.update(screen, [this](int row, std::span<const std::uint8_t> indices) {
    // Four bytes a pixel: row 2 starts at 2 * 640 * 4 = 5120.
    std::uint8_t* out = &rgba_[static_cast<std::size_t>(row) * width * 4];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = platform::argbOf(indices[x]);
      out[4 * x + 0] = platform::redOf(argb);
      out[4 * x + 1] = platform::greenOf(argb);
      out[4 * x + 2] = platform::blueOf(argb);
      out[4 * x + 3] = 0xFF;
    }
  });
}

}  // namespace host::browser
