#pragma once
// The emulated screen as the window shows it: 640 pixels wide, 480 rows in
// graphics mode and 400 in text mode, each pixel the ARGB colour of its
// index in the standard 16-colour palette. Only rows that changed since the
// last update are converted again.

#include <cstdint>
#include <span>
#include <vector>

#include "host/row_range.h"
#include "host/shown_screen.h"
#include "platform/screen.h"

namespace host::desktop {

class Picture {
 public:
  static constexpr int width = platform::Screen::width;

  Picture();

  // Takes the screen as it stands and says which rows changed since the
  // previous update (all of them on the first update and when the mode
  // changed).
  RowRange update(const platform::Screen& screen);

  // The columns within which the rows of the last update changed.
  RowRange changedColumns() const { return shown_.changedColumns(); }

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return shown_.height(); }
  // The ARGB pixels, `width` per row, `height()` rows.
  std::span<const std::uint32_t> pixels() const {
    return {argb_.data(), static_cast<std::size_t>(width) * height()};
  }
  std::uint32_t pixel(int x, int y) const { return argb_[static_cast<std::size_t>(y) * width + x]; }

 private:
  ShownScreen shown_;
  std::vector<std::uint32_t> argb_;
};

}  // namespace host::desktop
