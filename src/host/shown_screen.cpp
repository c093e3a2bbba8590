#include "host/shown_screen.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr std::size_t pictureSize =
    static_cast<std::size_t>(platform::Screen::width) * platform::Screen::height;

// The text cells in reading order, character and colour of each.
void copyTextCells(const platform::Screen& screen, std::vector<std::uint8_t>& out) {
  out.clear();
  for (int row = 1; row <= platform::Screen::textRows; ++row) {
    for (int column = 1; column <= platform::Screen::columns; ++column) {
      const platform::Screen::Cell cell = screen.textCell(row, column);
      out.push_back(cell.character);
      out.push_back(cell.colour);
    }
  }
}

// Whether two rows hold the same eight pixels from x on.
bool sameWord(const std::uint8_t* a, const std::uint8_t* b, int x) {
  std::uint64_t left = 0;
  std::uint64_t right = 0;
  std::memcpy(&left, a + x, sizeof left);
  std::memcpy(&right, b + x, sizeof right);
  return left == right;
}

// The columns from the first to the last where two rows differ; empty when
// they are the same. The rows are searched eight pixels at a time from each
// end (a worm's move changes a few pixels of a row).
RowRange differingColumns(const std::uint8_t* a, const std::uint8_t* b) {
  constexpr int width = ShownScreen::width;
  constexpr int word = sizeof(std::uint64_t);
  static_assert(width % word == 0);
  if (std::memcmp(a, b, width) == 0) return {};
  int first = 0;
  while (sameWord(a, b, first)) first += word;
  while (a[first] == b[first]) ++first;
  int last = width;
  while (sameWord(a, b, last - word)) last -= word;
  while (a[last - 1] == b[last - 1]) --last;
  return {first, last};
}

}  // namespace

ShownScreen::ShownScreen()
    : rendered_(pictureSize), shown_(pictureSize), marks_(platform::Screen::height) {}

std::span<const std::uint8_t> ShownScreen::currentPicture(const platform::Screen& screen) {
  if (screen.mode() == platform::ScreenMode::Graphics) {
    cells_.clear();
    return screen.pixels();
  }
  copyTextCells(screen, scratch_);
  if (scratch_ == cells_ && height_ == screen.pictureHeight()) return {};
  cells_.swap(scratch_);
  const std::span<std::uint8_t> picture{rendered_.data(),
                                        static_cast<std::size_t>(width) * screen.pictureHeight()};
  screen.renderPicture(picture);
  return picture;
}

RowRange ShownScreen::update(const platform::Screen& screen, const RowChanged& rowChanged) {
  changedColumns_ = {};
  const std::span<const std::uint8_t> picture = currentPicture(screen);
  if (picture.empty()) return {};
  const int height = static_cast<int>(picture.size() / width);
  const bool fresh = height != height_;
  height_ = height;
  // In graphics mode a row whose mark has not moved holds what was shown.
  const bool marked = screen.mode() == platform::ScreenMode::Graphics;
  RowRange changed;
  if (fresh) changedColumns_ = {0, width};
  for (int y = 0; y < height_; ++y) {
    if (marked) {
      std::uint64_t& mark = marks_[static_cast<std::size_t>(y)];
      if (!fresh && mark == screen.rowMark(y)) continue;
      mark = screen.rowMark(y);
    }
    const std::span<const std::uint8_t> row =
        picture.subspan(static_cast<std::size_t>(y) * width, width);
    std::uint8_t* shown = &shown_[static_cast<std::size_t>(y) * width];
    if (!fresh) {
      const RowRange columns = differingColumns(row.data(), shown);
      if (columns.empty()) continue;
      changedColumns_ = changedColumns_.spanning(columns);
    }
    std::memcpy(shown, row.data(), width);
    rowChanged(y, row);
    changed = changed.spanning({y, y + 1});
  }
  return changed;
}

}  // namespace host
