#pragma once
// The emulated screen as the page's canvas shows it: 640 pixels wide, 480
// rows in graphics mode and 400 in text mode, each pixel four bytes (red,
// green, blue, opaque alpha) in the order ImageData keeps them. A picture
// that did not change since the last update is not converted again.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace host::browser {

class CanvasPicture {
 public:
  static constexpr int width = platform::Screen::width;

  // Takes the screen as it stands; says whether the picture differs from
  // the one of the last update (always on the first).
  bool update(const platform::Screen& screen);

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return height_; }
  // The colour indices, `width` per row.
  std::span<const std::uint8_t> indices() const { return shown_; }
  // The pixels as RGBA bytes, `width` per row.
  std::span<const std::uint8_t> rgba() const { return rgba_; }

 private:
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> rgba_;
  int height_ = 0;
};

}  // namespace host::browser
