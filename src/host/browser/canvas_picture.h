#pragma once
// The emulated screen as the page's canvas shows it: 640 pixels wide, 480
// rows in graphics mode and 400 in text mode, each pixel four bytes (red,
// green, blue, opaque alpha) in the order ImageData keeps them. Only the
// rows that changed since the last update are converted and drawn again.

#include <cstdint>
#include <span>
#include <vector>

#include "host/row_range.h"
#include "host/shown_screen.h"
#include "platform/screen.h"

namespace host::browser {

class CanvasPicture {
 public:
  static constexpr int width = platform::Screen::width;

  CanvasPicture();

  // Takes the screen as it stands and says which rows changed since the
  // last update (all of them on the first update and when the mode changed).
  RowRange update(const platform::Screen& screen);

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return shown_.height(); }
  // The colour indices, `width` per row.
  std::span<const std::uint8_t> indices() const { return shown_.indices(); }
  // The pixels as RGBA bytes, `width` per row.
  std::span<const std::uint8_t> rgba() const {
    return {rgba_.data(), static_cast<std::size_t>(width) * height() * 4};
  }

 private:
  ShownScreen shown_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace host::browser
