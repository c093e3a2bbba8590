#pragma once
// The emulated screen as a host last showed it: the colour indices of its
// picture, 640 pixels wide, 480 rows in graphics mode and 400 in text mode,
// and which rows changed since. A host converts only those rows into its
// own pixels, and in graphics mode compares only the rows drawn on since
// (their marks moved), so an unchanged screen costs next to nothing.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/row_range.h"
#include "platform/screen.h"

namespace host {

class ShownScreen {
 public:
  static constexpr int width = platform::Screen::width;

  // Called with each row that changed and its colour indices.
  using RowChanged = std::function<void(int row, std::span<const std::uint8_t> indices)>;

  ShownScreen();

  // Takes the screen as it stands, calls `rowChanged` for every row that
  // differs from what was shown, and says which rows those lie within (all
  // of them on the first update and when the mode changed).
  RowRange update(const platform::Screen& screen, const RowChanged& rowChanged);

  // The columns, first to last, within which the rows changed at the last
  // update lie (all of them when every row was taken afresh).
  RowRange changedColumns() const { return changedColumns_; }

  // Rows of the picture: 480 in graphics mode, 400 in text mode.
  int height() const { return height_; }
  // The colour indices shown, `width` per row, `height()` rows.
  std::span<const std::uint8_t> indices() const {
    return {shown_.data(), static_cast<std::size_t>(width) * height_};
  }

 private:
  // The picture as it stands: the pixels in graphics mode; in text mode the
  // cells drawn with the font, or nothing when no cell changed.
  std::span<const std::uint8_t> currentPicture(const platform::Screen& screen);

  // The text cells at the last update in text mode, character and colour of
  // each; empty after an update in graphics mode.
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> scratch_;
  // The text-mode picture drawn with the font.
  std::vector<std::uint8_t> rendered_;
  std::vector<std::uint8_t> shown_;
  // In graphics mode, the mark of each row shown (see Screen::rowMark).
  std::vector<std::uint64_t> marks_;
  int height_ = 0;
  RowRange changedColumns_;
};

}  // namespace host
