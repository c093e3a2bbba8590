#pragma once
// The emulated screen as the window shows it: 640 pixels wide, 480 rows in
// graphics mode and 400 in text mode, each pixel the ARGB colour of its
// index in the standard 16-colour palette. Only rows that changed since the
// last update are converted again, so an unchanged screen costs a
// comparison and nothing more.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/desktop/row_range.h"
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

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return height_; }
  // The ARGB pixels, `width` per row, `height()` rows.
  std::span<const std::uint32_t> pixels() const { return {argb_.data(), argb_.size()}; }
  std::uint32_t pixel(int x, int y) const { return argb_[static_cast<std::size_t>(y) * width + x]; }

 private:
  // Graphics mode: the screen's pixels are the picture, compared row by row.
  RowRange updateGraphics(std::span<const std::uint8_t> pixels);
  // Text mode: the cells are compared first, and drawn with the font only
  // when one of them changed.
  RowRange updateText(const platform::Screen& screen);
  // Takes the rows of `indices` that differ from the picture shown.
  RowRange takeChangedRows(std::span<const std::uint8_t> indices, int height);

  // The text cells at the last update in text mode, character and colour of
  // each; empty after an update in graphics mode.
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> scratch_;
  // Colour indices of the text-mode picture drawn with the font.
  std::vector<std::uint8_t> indices_;
  // Colour indices and ARGB colours of the picture shown.
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint32_t> argb_;
  int height_ = 0;
};

}  // namespace host::desktop
