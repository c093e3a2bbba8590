#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/cp850.h"
#include "platform/font.h"
#include "platform/number_format.h"
#include "platform/numbers.h"

namespace platform {

namespace {

using Pixels = std::array<std::uint8_t, std::size_t{Screen::width} * Screen::height>;

constexpr int maxX = Screen::width - 1;
constexpr int maxY = Screen::height - 1;

// Where pixel (x, y) lies in a picture 640 pixels wide.
std::size_t at(int x, int y) {
  return static_cast<std::size_t>(y) * Screen::width + static_cast<std::size_t>(x);
}

std::uint8_t paletteIndex(int colour) { return static_cast<std::uint8_t>(colour & 15); }

// The rows of the mode's text grid.
int rowsOf(ScreenMode mode) {
  return mode == ScreenMode::Text ? Screen::textRows : Screen::graphicsRows;
}

bool onScreen(int x, int y) { return x >= 0 && x <= maxX && y >= 0 && y <= maxY; }

// Paints the pixels x1..x2 (x1 <= x2) of row y, clipped; returns how many.
int fillRow(Pixels& pixels, int x1, int x2, int y, std::uint8_t colour) {
  if (y < 0 || y > maxY) return 0;
  const int from = std::max(x1, 0);
  const int to = std::min(x2, maxX);
  if (from > to) return 0;
  std::fill_n(&pixels[at(from, y)], to - from + 1, colour);
  return to - from + 1;
}

// Paints the pixels y1..y2 (y1 <= y2) of column x, clipped; returns how many.
int fillColumn(Pixels& pixels, int x, int y1, int y2, std::uint8_t colour) {
  if (x < 0 || x > maxX) return 0;
  const int from = std::max(y1, 0);
  const int to = std::min(y2, maxY);
  for (int y = from; y <= to; ++y) pixels[at(x, y)] = colour;
  return from > to ? 0 : to - from + 1;
}

// Bresenham's line from (x1, y1) to (x2, y2), both ends included, each pixel
// clipped on its own; returns how many were painted.
int bresenham(Pixels& pixels, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (std::max(x1, x2) < 0 || std::min(x1, x2) > maxX || std::max(y1, y2) < 0 ||
      std::min(y1, y2) > maxY) {
    return 0;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int painted = 0;
  int x = x1;
  int y = y1;
  for (;;) {
    if (onScreen(x, y)) {
      pixels[at(x, y)] = colour;
      ++painted;
    }
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  return painted;
}

// The corners of a box as whole pixels, ordered so that left <= right and
// top <= bottom.
struct Rectangle {
  int left, top, right, bottom;
};

Rectangle toRectangle(float x1, float y1, float x2, float y2) {
  const int ax = roundToInteger(x1);
  const int ay = roundToInteger(y1);
  const int bx = roundToInteger(x2);
  const int by = roundToInteger(y2);
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Every glyph row as its eight pixels, 0xFF where the glyph has ink, in the
// order they lie in memory: a row is painted as one 8-byte word, the colour
// masked in, with no test per pixel (the status lines repaint some seventy
// cells in every tick).
constexpr auto glyphRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int b = 0; b < glyphWidth; ++b) {
      if ((bits & (0x80 >> b)) == 0) continue;
      // Pixel b is the word's byte b in memory, whichever end comes first.
      const int byte = std::endian::native == std::endian::little ? b : glyphWidth - 1 - b;
      masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
    }
  }
  return masks;
}();

// Draws one glyph into the 8 x 16 cell whose top left pixel is (left, top):
// the glyph's pixels in `colour`, every other pixel of the cell 0.
void paintGlyph(std::span<std::uint8_t> picture, int left, int top, std::uint8_t character,
                std::uint8_t colour) {
  static_assert(glyphWidth == sizeof(std::uint64_t));
  const Glyph& rows = glyph(character);
  const std::uint64_t ink = 0x0101010101010101ULL * colour;
  for (int r = 0; r < glyphHeight; ++r) {
    const std::uint64_t line = glyphRowMasks[rows[r]] & ink;
    std::memcpy(&picture[at(left, top + r)], &line, sizeof line);
  }
}

}  // namespace

Screen::Screen() { clearTextCells(); }

void Screen::setGraphicsMode() {
  mode_ = ScreenMode::Graphics;
  pixels_.fill(0);
  graphicsText_.fill(Cell{});
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::setTextMode() {
  // Setting the text mode again while in it leaves the screen as it is.
  if (mode_ == ScreenMode::Text) return;
  mode_ = ScreenMode::Text;
  clearTextCells();
}

int Screen::drawLine(float x1, float y1, float x2, float y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return 0;
  const int ax = roundToInteger(x1);
  const int ay = roundToInteger(y1);
  const int bx = roundToInteger(x2);
  const int by = roundToInteger(y2);
  // A vertical line (the wipe draws 642 in every game) is one column.
  const std::uint8_t c = paletteIndex(colour);
  if (ax == bx) return fillColumn(pixels_, ax, std::min(ay, by), std::max(ay, by), c);
  return bresenham(pixels_, ax, ay, bx, by, c);
}

int Screen::drawBox(float x1, float y1, float x2, float y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return 0;
  const Rectangle box = toRectangle(x1, y1, x2, y2);
  const std::uint8_t c = paletteIndex(colour);
  int painted = fillRow(pixels_, box.left, box.right, box.top, c);
  if (box.bottom == box.top) return painted;
  painted += fillRow(pixels_, box.left, box.right, box.bottom, c);
  painted += fillColumn(pixels_, box.left, box.top + 1, box.bottom - 1, c);
  if (box.right != box.left)
    painted += fillColumn(pixels_, box.right, box.top + 1, box.bottom - 1, c);
  return painted;
}

int Screen::drawFilledBox(float x1, float y1, float x2, float y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return 0;
  const Rectangle box = toRectangle(x1, y1, x2, y2);
  const std::uint8_t c = paletteIndex(colour);
  int painted = 0;
  for (int y = std::max(box.top, 0); y <= std::min(box.bottom, maxY); ++y) {
    painted += fillRow(pixels_, box.left, box.right, y, c);
  }
  return painted;
}

int Screen::readPixel(float x, float y) const {
  if (mode_ != ScreenMode::Graphics) return -1;
  const int px = roundToInteger(x);
  const int py = roundToInteger(y);
  return onScreen(px, py) ? pixels_[at(px, py)] : -1;
}

void Screen::setTextColour(int colour) { textColour_ = paletteIndex(colour); }

void Screen::locate(int row, int column) {
  cursorRow_ = std::clamp(row, 1, rowsOf(mode_));
  cursorColumn_ = std::clamp(column, 1, columns);
}

int Screen::printText(std::string_view utf8) {
  // ASCII is the same in code page 850: numbers and most labels need no
  // conversion.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && fitsInTextRow(utf8.size())) return printInTextRow(utf8);
  int printed = 0;
  const auto print = [&](std::string_view bytes) {
    for (const char character : bytes) {
      if (printCharacter(static_cast<std::uint8_t>(character))) ++printed;
    }
  };
  if (ascii) {
    print(utf8);
  } else {
    print(utf8ToCp850(utf8));
  }
  return printed;
}

int Screen::printTextLine(std::string_view utf8) {
  const int printed = printText(utf8);
  newLine();
  return printed;
}

int Screen::printNumberLine(float value) { return printTextLine(formatNumber(value)); }

int Screen::printIntegerLine(std::int16_t value) {
  if (reprintsIntegerLine(value)) {
    const int printed = integerLines_[cursorRow_ - 1].printed;
    cursorColumn_ += printed;
    newLine();
    return printed;
  }
  const std::string line = formatInteger(value);
  const int row = cursorRow_;
  const IntegerLine printing{cursorColumn_, textColour_, value, static_cast<int>(line.size())};
  // Only a line that lands whole in its row is remembered there.
  const bool whole = fitsInTextRow(line.size());
  const int printed = printTextLine(line);
  if (whole) integerLines_[row - 1] = printing;
  return printed;
}

bool Screen::reprintsIntegerLine(std::int16_t value) const {
  if (mode_ != ScreenMode::Text || cursorRow_ > textRows) return false;
  const IntegerLine& last = integerLines_[cursorRow_ - 1];
  return last.printed > 0 && last.value == value && last.column == cursorColumn_ &&
         last.colour == textColour_;
}

void Screen::rowChanged(int row) {
  if (row >= 1 && row <= textRows) integerLines_[row - 1] = IntegerLine{};
}

Screen::Cell Screen::textCell(int row, int column) const {
  if (row < 1 || row > textRows || column < 1 || column > columns) return Cell{};
  return text_[(row - 1) * columns + (column - 1)];
}

Screen::Cell Screen::graphicsTextCell(int row, int column) const {
  if (row < 1 || row > graphicsRows || column < 1 || column > columns) return Cell{};
  return graphicsText_[(row - 1) * columns + (column - 1)];
}

int Screen::pictureHeight() const {
  return mode_ == ScreenMode::Graphics ? height : textPictureHeight;
}

void Screen::renderPicture(std::span<std::uint8_t> out) const {
  if (out.size() < at(0, pictureHeight())) return;
  if (mode_ == ScreenMode::Graphics) {
    std::copy(pixels_.begin(), pixels_.end(), out.begin());
    return;
  }
  for (int row = 1; row <= textRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell cell = textCell(row, column);
      paintGlyph(out, (column - 1) * glyphWidth, (row - 1) * glyphHeight, cell.character,
                 cell.colour);
    }
  }
}

bool Screen::fitsInTextRow(std::size_t characters) const {
  return mode_ == ScreenMode::Text && cursorRow_ <= textRows &&
         static_cast<std::size_t>(cursorColumn_) + characters <= columns + std::size_t{1};
}

int Screen::printInTextRow(std::string_view characters) {
  rowChanged(cursorRow_);
  Cell* cell = &text_[(cursorRow_ - 1) * columns + (cursorColumn_ - 1)];
  for (const char character : characters) {
    *cell++ = Cell{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(textColour_)};
  }
  const int printed = static_cast<int>(characters.size());
  cursorColumn_ += printed;
  return printed;
}

bool Screen::printCharacter(std::uint8_t character) {
  const int rows = rowsOf(mode_);
  // A character past column 80 goes to the start of the next row; below the
  // last row it is dropped, since the screen never scrolls.
  if (cursorColumn_ > columns) {
    cursorColumn_ = 1;
    ++cursorRow_;
  }
  if (cursorRow_ > rows) {
    cursorRow_ = rows + 1;
    return false;
  }
  const Cell cell{character, static_cast<std::uint8_t>(textColour_)};
  const int index = (cursorRow_ - 1) * columns + (cursorColumn_ - 1);
  if (mode_ == ScreenMode::Text) {
    rowChanged(cursorRow_);
    text_[index] = cell;
  } else {
    graphicsText_[index] = cell;
    paintGlyph(pixels_, (cursorColumn_ - 1) * glyphWidth, (cursorRow_ - 1) * glyphHeight, character,
               cell.colour);
  }
  ++cursorColumn_;
  return true;
}

void Screen::newLine() {
  const int rows = rowsOf(mode_);
  cursorColumn_ = 1;
  if (cursorRow_ <= rows) ++cursorRow_;
}

void Screen::clearTextCells() {
  text_.fill(Cell{});
  integerLines_.fill(IntegerLine{});
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

}  // namespace platform
