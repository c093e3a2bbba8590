#pragma once
// The emulated screen as the page's canvas shows it: 640 pixels wide, 480
// rows in graphics mode and 400 in text mode, each pixel four bytes (red,
// green, blue, opaque alpha) in the order ImageData keeps them. Only the
// rows that changed since the last update are converted and drawn again;
// an unchanged screen costs a comparison and nothing more.

#include <cstdint>
#include <span>
#include <vector>

#include "host/desktop/row_range.h"
#include "platform/screen.h"

namespace host::browser {

using host::desktop::RowRange;

class CanvasPicture {
 public:
  static constexpr int width = platform::Screen::width;

  // Takes the screen as it stands and says which rows changed since the
  // last update (all of them on the first update and when the mode changed).
  RowRange update(const platform::Screen& screen);

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return height_; }
  // The colour indices, `width` per row.
  std::span<const std::uint8_t> indices() const { return {shown_.data(), shown_.size()}; }
  // The pixels as RGBA bytes, `width` per row.
  std::span<const std::uint8_t> rgba() const { return {rgba_.data(), rgba_.size()}; }

 private:
  // Text mode: the cells are compared first, and drawn with the font only
  // when one of them changed.
  RowRange updateText(const platform::Screen& screen);
  // Takes the rows of `indices` that differ from the picture shown.
  RowRange takeChangedRows(std::span<const std::uint8_t> indices, int height);

  // The text cells at the last update in text mode, character and colour of
  // each; empty after an update in graphics mode.
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> scratch_;
  // The text-mode picture drawn with the font.
  std::vector<std::uint8_t> rendered_;
  // Colour indices and RGBA bytes of the picture shown.
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> rgba_;
  int height_ = 0;
};

}  // namespace host::browser
