#pragma once
// The VGA screen of the emulated PC: the 640 x 480 16-colour graphics mode
// and the 80 x 25 text mode, with a text cursor and a text colour.
//
// Coordinates are 32-bit floats; each is converted to a whole pixel by round
// to integer on its own. Drawing is clipped to the screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class ScreenMode { Text, Graphics };

class Screen {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;
  static constexpr int columns = 80;
  static constexpr int textRows = 25;                      // rows of the text mode
  static constexpr int graphicsRows = 30;                  // rows of the graphics mode's text grid
  static constexpr int textPictureHeight = textRows * 16;  // 400

  // One character cell: a code page 850 byte and its colour.
  struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t colour = 7;
    bool operator==(const Cell&) const = default;
  };

  // The PC starts in text mode with a blank screen, cursor at row 1, column 1.
  Screen();

  // Everything alike: pixels, their rows' marks, cells, cursor, colour and
  // the integer lines remembered.
  bool operator==(const Screen&) const = default;

  ScreenMode mode() const { return mode_; }

  // Graphics mode, every pixel 0, cursor at row 1, column 1.
  void setGraphicsMode();
  // Text mode 80 x 25; cleared (blanks on black, cursor home) only when the
  // screen was in graphics mode.
  void setTextMode();

  // Drawing in graphics mode; each returns the number of pixels written, and
  // draws nothing in text mode. Colours are indices 0-15.
  // The line between the two points, both end points included.
  int drawLine(float x1, float y1, float x2, float y2, int colour);
  // The one-pixel outline of the rectangle with these corners.
  int drawBox(float x1, float y1, float x2, float y2, int colour);
  // Every pixel between the corners, both included, corners in either order.
  int drawFilledBox(float x1, float y1, float x2, float y2, int colour);
  // The colour of a pixel, or -1 when the point lies outside the screen (or
  // the screen is in text mode).
  int readPixel(float x, float y) const;

  void setTextColour(int colour);
  // Moves the cursor; rows and columns count from 1.
  void locate(int row, int column);
  // Prints UTF-8 text as code page 850 characters from the cursor on; the
  // cursor stays right behind the last one. Returns the characters printed.
  int printText(std::string_view utf8);
  // As printText, then the cursor moves to column 1 of the next row.
  int printTextLine(std::string_view utf8);
  // A float / 16-bit integer in the number format, then a new line.
  int printNumberLine(float value);
  int printIntegerLine(std::int16_t value);

  // What hosts and tests look at.
  std::uint8_t pixel(int x, int y) const { return pixels_[y * width + x]; }
  const std::array<std::uint8_t, width * height>& pixels() const { return pixels_; }
  // A mark of the last drawing that reached pixel row y (0-479): where two
  // screens, this one and any copy of it taken at any time, have the same
  // mark on a row, that row holds the same pixels in both. Each drawing
  // takes a mark no other drawing in the program has taken; mark 0 is a row
  // left blank since the screen was made or set to graphics mode. A host
  // compares only the rows whose marks moved.
  std::uint64_t rowMark(int y) const { return rowMarks_[y]; }
  // The text-mode cell at row, column (from 1).
  Cell textCell(int row, int column) const;
  // The graphics-mode text grid: the cell as last printed at row, column
  // (from 1, rows 1-30); a blank cell where nothing was printed since the
  // last mode switch. Drawing does not change it.
  Cell graphicsTextCell(int row, int column) const;
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  int textColour() const { return textColour_; }

  // The picture as colour indices: 640 x 480 in graphics mode, 640 x 400 in
  // text mode (the cells drawn with the font). `out` must hold width *
  // pictureHeight() bytes.
  int pictureHeight() const;
  void renderPicture(std::span<std::uint8_t> out) const;

 private:
  // Whether that many characters printed in text mode all land in the
  // cursor's row, none wrapped or dropped; then they are put there at once
  // (the settings screen prints its values this way on every pass).
  bool fitsInTextRow(std::size_t characters) const;
  int printInTextRow(std::string_view characters);
  // Printing an integer line where the same line was printed last, in the
  // same colour, with the row's cells untouched since, changes nothing but
  // the cursor: it is neither formatted nor written again (the settings
  // screen prints its eight values on every pass, the same ones while no
  // key is held).
  bool reprintsIntegerLine(std::int16_t value) const;
  // The text row's cells changed: what was printed there last is gone.
  void rowChanged(int row);
  // Gives the pixel rows first..last (clipped to the screen) a new mark.
  void markRows(int first, int last);
  // Puts one character at the cursor (in graphics mode its pixel rows are
  // left for the caller to mark); false when it falls below the last row.
  bool printCharacter(std::uint8_t character);
  void newLine();
  void clearTextCells();

  ScreenMode mode_ = ScreenMode::Text;
  std::array<std::uint8_t, width * height> pixels_{};
  std::array<std::uint64_t, height> rowMarks_{};
  std::array<Cell, columns * textRows> text_{};
  std::array<Cell, columns * graphicsRows> graphicsText_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int textColour_ = 7;
  // By text row: the integer line last printed there whole, while the row
  // still shows it (printed 0 where none does).
  struct IntegerLine {
    int column = 0;
    int colour = 0;
    std::int16_t value = 0;
    int printed = 0;
    bool operator==(const IntegerLine&) const = default;
  };
  std::array<IntegerLine, textRows> integerLines_{};
};

}  // namespace platform
