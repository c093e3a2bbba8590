#include "host/browser/canvas_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/palette.h"

namespace host::browser {

namespace {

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

// One row of colour indices as RGBA bytes.
void convertRow(const std::uint8_t* indices, std::uint8_t* rgba) {
  for (int x = 0; x < CanvasPicture::width; ++x) {
    const std::uint32_t argb = platform::argbOf(indices[x]);
    rgba[4 * x + 0] = platform::redOf(argb);
    rgba[4 * x + 1] = platform::greenOf(argb);
    rgba[4 * x + 2] = platform::blueOf(argb);
    rgba[4 * x + 3] = 0xFF;
  }
}

}  // namespace

RowRange CanvasPicture::update(const platform::Screen& screen) {
  if (screen.mode() == platform::ScreenMode::Graphics) {
    cells_.clear();
    return takeChangedRows(screen.pixels(), platform::Screen::height);
  }
  return updateText(screen);
}

RowRange CanvasPicture::updateText(const platform::Screen& screen) {
  copyTextCells(screen, scratch_);
  const int height = screen.pictureHeight();
  if (scratch_ == cells_ && height_ == height) return {};
  cells_.swap(scratch_);
  rendered_.resize(static_cast<std::size_t>(width) * height);
  screen.renderPicture(rendered_);
  return takeChangedRows(rendered_, height);
}

RowRange CanvasPicture::takeChangedRows(std::span<const std::uint8_t> indices, int height) {
  const bool fresh = height != height_;
  if (fresh) {
    height_ = height;
    shown_.assign(static_cast<std::size_t>(width) * height, 0);
    rgba_.resize(shown_.size() * 4);
  }
  RowRange changed{height_, 0};
  for (int y = 0; y < height_; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width;
    if (!fresh && std::memcmp(&indices[start], &shown_[start], width) == 0) continue;
    std::memcpy(&shown_[start], &indices[start], width);
    convertRow(&shown_[start], &rgba_[start * 4]);
    changed.first = std::min(changed.first, y);
    changed.last = y + 1;
  }
  if (changed.last == 0) return {};
  return changed;
}

}  // namespace host::browser
