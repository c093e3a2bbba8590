#include "host/desktop/picture.h"

#include <algorithm>
#include <cstring>

#include "platform/palette.h"

namespace host::desktop {
namespace {

constexpr int maxHeight = platform::Screen::height;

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

}  // namespace

Picture::Picture()
    : indices_(static_cast<std::size_t>(width) * maxHeight),
      shown_(indices_.size()),
      argb_(indices_.size()) {}

RowRange Picture::update(const platform::Screen& screen) {
  if (screen.mode() == platform::ScreenMode::Graphics) return updateGraphics(screen.pixels());
  return updateText(screen);
}

RowRange Picture::updateGraphics(std::span<const std::uint8_t> pixels) {
  cells_.clear();
  return takeChangedRows(pixels, platform::Screen::height);
}

RowRange Picture::updateText(const platform::Screen& screen) {
  copyTextCells(screen, scratch_);
  if (scratch_ == cells_ && height_ == screen.pictureHeight()) return {};
  cells_.swap(scratch_);
  const int height = screen.pictureHeight();
  const std::span<std::uint8_t> picture{indices_.data(), static_cast<std::size_t>(width) * height};
  screen.renderPicture(picture);
  return takeChangedRows(picture, height);
}

RowRange Picture::takeChangedRows(std::span<const std::uint8_t> indices, int height) {
  if (height != height_) {
    height_ = height;
    std::ranges::fill(shown_, 0xFF);  // no colour index: every row differs
  }
  RowRange changed{height_, 0};
  for (int y = 0; y < height_; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width;
    if (std::memcmp(&indices[start], &shown_[start], width) == 0) continue;
    std::memcpy(&shown_[start], &indices[start], width);
    for (int x = 0; x < width; ++x) argb_[start + x] = platform::argbOf(indices[start + x]);
    changed.first = std::min(changed.first, y);
    changed.last = y + 1;
  }
  if (changed.last == 0) return {};
  return changed;
}

}  // namespace host::desktop
