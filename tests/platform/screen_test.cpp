/*
 * Checks a screen with two modes, a grid of text cells and a 640 x 480 pixel picture that also
 * keeps a grid of printed characters. Drawing calls return how many pixels they painted and print
 * calls how many characters they placed, and the tests compare those counts with what the screen
 * then holds. Coordinates arrive as floats and are rounded before clipping, so many cases sit
 * exactly on halves or far outside the picture. Printing goes through a cursor that locate sets
 * and each print moves, which is why tests locate again before printing over old text. The last
 * tests render both modes into a caller's buffer.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/font.h"

namespace platform {
namespace {

// As a coordinate this acts as 0: a box from nan, nan to 1, 1 covers 4 pixels, and a line from
// nan, nan to 5, 0 covers 6.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The characters of a row of the text mode or of the graphics text grid.
std::string rowText(const Screen& screen, int row, int from, int count) {
  std::string out;
  for (int column = from; column < from + count; ++column) {
    // The two modes keep separate grids, so the cell has to be read through the accessor of the
    // current mode. Rows and columns count from 1.
    const Screen::Cell cell = screen.mode() == ScreenMode::Text
                                  ? screen.textCell(row, column)
                                  : screen.graphicsTextCell(row, column);
    out.push_back(static_cast<char>(cell.character));
  }
  return out;
}

// Counts over the whole picture, so a stray pixel anywhere makes the total differ from what a
// drawing call reported.
int countColour(const Screen& screen, std::uint8_t colour) {
  return static_cast<int>(std::count(screen.pixels().begin(), screen.pixels().end(), colour));
}

// Whether the 8 x 16 cell at row, column (from 1) shows the glyph in the
// colour, on black.
bool cellShows(const Screen& screen, int row, int column, std::uint8_t character,
               std::uint8_t colour) {
  // A glyph has one byte per pixel row, with the leftmost pixel in the highest bit: x = 0 tests
  // 0x80 and x = 7 tests 0x01.
  const Glyph& rows = glyph(character);
  for (int y = 0; y < glyphHeight; ++y) {
    for (int x = 0; x < glyphWidth; ++x) {
      const bool on = (rows[y] & (0x80 >> x)) != 0;
      // Cells count from 1 and pixels from 0, so row 2, column 3 starts at x = 16, y = 16.
      const int px = (column - 1) * glyphWidth + x;
      const int py = (row - 1) * glyphHeight + y;
      if (screen.pixel(px, py) != (on ? colour : 0)) return false;
    }
  }
  return true;
}

// GoogleTest builds a new fixture for each test, so every one starts with a black picture in
// graphics mode.
class GraphicsScreen : public ::testing::Test {
 protected:
  GraphicsScreen() { screen_.setGraphicsMode(); }
  Screen screen_;
};

TEST(Screen, StartsInBlankTextMode) {
  Screen screen;
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  // 25 text rows of 16 pixels; the picture's height depends on the mode.
  EXPECT_EQ(screen.pictureHeight(), 400);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(rowText(screen, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 25, 1, 80), std::string(80, ' '));
  // Nothing is drawn or read back in text mode.
  EXPECT_EQ(screen.drawFilledBox(0, 0, 639, 479, 5), 0);
  // Text mode has no pixels to read, so the answer is the same -1 as for a point outside the
  // screen.
  EXPECT_EQ(screen.readPixel(10, 10), -1);
}

TEST(Screen, SetTextModeClearsOnlyWhenComingFromGraphics) {
  Screen screen;
  screen.locate(3, 5);
  screen.printText("Hei");
  // Already in text mode, so this changes nothing: the text stays and the cursor remains at 5 + 3
  // = 8.
  screen.setTextMode();
  EXPECT_EQ(rowText(screen, 3, 5, 3), "Hei");
  EXPECT_EQ(screen.cursorColumn(), 8);

  screen.setGraphicsMode();
  screen.locate(10, 10);
  screen.setTextMode();
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  // Text from before the switch to graphics does not come back; the grid is blank and the cursor
  // is home again.
  EXPECT_EQ(rowText(screen, 3, 5, 3), "   ");
  EXPECT_EQ(screen.textCell(3, 5), Screen::Cell{});
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Unlike setTextMode, setting graphics mode is a full reset even when repeated: pixels, character
// grid and cursor all start over.
TEST_F(GraphicsScreen, SetGraphicsModeClearsEvenWhenAlreadyInIt) {
  screen_.drawFilledBox(0, 0, 639, 479, 9);
  screen_.locate(5, 5);
  screen_.printText("x");
  screen_.setGraphicsMode();
  EXPECT_EQ(countColour(screen_, 0), Screen::width * Screen::height);
  EXPECT_EQ(screen_.graphicsTextCell(5, 5), Screen::Cell{});
  EXPECT_EQ(screen_.cursorRow(), 1);
  EXPECT_EQ(screen_.cursorColumn(), 1);
}

TEST_F(GraphicsScreen, FilledBoxCornersInEitherOrder) {
  Screen other;
  other.setGraphicsMode();
  // Both corners belong to the box, so 99 to 101 on each axis gives 3 x 3 = 9 pixels whichever
  // corner comes first.
  EXPECT_EQ(screen_.drawFilledBox(101, 101, 99, 99, 5), 9);
  EXPECT_EQ(other.drawFilledBox(99, 99, 101, 101, 5), 9);
  EXPECT_EQ(screen_.pixels(), other.pixels());
  EXPECT_EQ(screen_.readPixel(99, 99), 5);
  EXPECT_EQ(screen_.readPixel(101, 101), 5);
  EXPECT_EQ(screen_.readPixel(102, 101), 0);
}

TEST_F(GraphicsScreen, EachCoordinateIsRoundedOnItsOwn) {
  // A trail square centred at x = 100.5: 99.5 rounds to 100, 101.5 to 102.
  screen_.drawFilledBox(100.5f + 1, 201, 100.5f - 1, 199, 14);
  // Columns 99 to 103. Halves go to the even number, so the square covers 100 to 102. Rounding the
  // centre first, 100.5 to 100, and then stepping one pixel each way would have covered 99 to 101.
  const int expected[] = {0, 14, 14, 14, 0};
  for (int x = 99; x <= 103; ++x) EXPECT_EQ(screen_.readPixel(x, 200), expected[x - 99]) << x;
  // Reading at a fractional point reads the rounded pixel.
  EXPECT_EQ(screen_.readPixel(99.5f, 200.4f), 14);
  EXPECT_EQ(screen_.readPixel(102.5f, 199.6f), 14);
  EXPECT_EQ(screen_.readPixel(102.51f, 200), 0);
}

TEST_F(GraphicsScreen, ReadPixelOutsideTheScreenIsMinusOne) {
  screen_.drawFilledBox(0, 0, 639, 479, 9);
  struct Case {
    float x, y;
    int expected;
  };
  // Rounding comes before the bounds check: -0.5 becomes 0 and is on the screen, while 639.5
  // becomes 640 and is not. Huge and infinite values stay outside, and NaN reads the pixel at 0,
  // 0.
  const Case cases[] = {
      {-1, 0, -1},    {640, 0, -1},    {0, -1, -1},       {0, 480, -1},    {639, 479, 9},
      {0, 0, 9},      {-0.5f, 0, 9},   {-0.51f, 0, -1},   {639.5f, 0, -1}, {639.49f, 479.49f, 9},
      {1e30f, 5, -1}, {5, -1e30f, -1}, {infinity, 0, -1}, {nan, nan, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_.readPixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
}

TEST_F(GraphicsScreen, DrawingIsClippedToTheScreen) {
  enum class Shape { Line, Box, FilledBox };
  struct Case {
    Shape shape;
    float x1, y1, x2, y2;
    // Pixels on the screen only. It must match both the return value and the count in the picture,
    // so a corner counted twice would show up.
    int painted;
  };
  // The box from 630, 470 keeps 10 x 10 pixels. The line from y = -100 to 100 keeps 0 to 100, so
  // 101. An outline is not closed along the screen's border: from -10, -10 to 649, 489 every edge
  // is outside and nothing is painted. With corners -10 and 10, the right edge gives 11 pixels and
  // the bottom edge 10 more, as their shared corner counts once.
  const Case cases[] = {
      {Shape::FilledBox, -1e30f, -1e30f, 1e30f, 1e30f, 640 * 480},
      {Shape::FilledBox, -infinity, 0, infinity, 0, 640},
      {Shape::FilledBox, 630, 470, 650, 490, 10 * 10},
      {Shape::FilledBox, 700, 0, 800, 100, 0},
      {Shape::FilledBox, nan, nan, 1, 1, 4},
      {Shape::Line, -5, 10, 700, 10, 640},
      {Shape::Line, 20, -100, 20, 100, 101},
      {Shape::Line, 700, 0, 800, 50, 0},
      {Shape::Line, -32768, -32768, 32767, 32767, 480},
      {Shape::Line, nan, nan, 5, 0, 6},
      {Shape::Box, -10, -10, 649, 489, 0},
      {Shape::Box, -10, -10, 10, 10, 11 + 10},
      {Shape::Box, 630, 470, 1e30f, 1e30f, 10 + 9},
  };
  for (const Case& c : cases) {
    Screen s;
    s.setGraphicsMode();
    int painted = 0;
    switch (c.shape) {
      case Shape::Line:
        painted = s.drawLine(c.x1, c.y1, c.x2, c.y2, 3);
        break;
      case Shape::Box:
        painted = s.drawBox(c.x1, c.y1, c.x2, c.y2, 3);
        break;
      case Shape::FilledBox:
        painted = s.drawFilledBox(c.x1, c.y1, c.x2, c.y2, 3);
        break;
    }
    EXPECT_EQ(painted, c.painted) << c.x1 << ", " << c.y1 << " - " << c.x2 << ", " << c.y2;
    EXPECT_EQ(countColour(s, 3), c.painted);
  }
}

TEST_F(GraphicsScreen, LineIncludesBothEndsAndFollowsTheStraightLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{0, 0, 9, 3}, {9, 3, 0, 0}, {50, 10, 47, 30}, {5, 7, 5, 2}, {3, 4, 12, 4}};
  for (const Case& c : cases) {
    Screen s;
    s.setGraphicsMode();
    const int dx = std::abs(c.x2 - c.x1);
    const int dy = std::abs(c.y2 - c.y1);
    // A line has one pixel per step along its longer axis, both ends included: 0, 0 to 9, 3 gives
    // 10 pixels, and 50, 10 to 47, 30 gives 21.
    EXPECT_EQ(s.drawLine(c.x1, c.y1, c.x2, c.y2, 12), std::max(dx, dy) + 1);
    EXPECT_EQ(s.readPixel(c.x1, c.y1), 12);
    EXPECT_EQ(s.readPixel(c.x2, c.y2), 12);
    // Every pixel lies within half a pixel of the ideal line, measured along
    // the minor axis.
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (s.pixel(x, y) == 0) continue;
        // Dividing by the longer side keeps the divisor from being 0, even for the vertical and
        // horizontal cases. The scan area of 60 x 40 pixels must contain every line in the table,
        // or its pixels would go unchecked.
        const double offset =
            dx >= dy ? std::abs(c.y1 + (c.y2 - c.y1) * double(x - c.x1) / (c.x2 - c.x1) - y)
                     : std::abs(c.x1 + (c.x2 - c.x1) * double(y - c.y1) / (c.y2 - c.y1) - x);
        EXPECT_LE(offset, 0.5) << "pixel " << x << ", " << y;
      }
    }
  }
}

TEST_F(GraphicsScreen, BoxIsTheOutlineOnly) {
  // A 4 x 4 outline has 16 - 4 = 12 pixels, with each corner counted once.
  EXPECT_EQ(screen_.drawBox(13, 23, 10, 20, 6), 12);
  EXPECT_EQ(countColour(screen_, 6), 12);
  for (int y = 20; y <= 23; ++y) {
    for (int x = 10; x <= 13; ++x) {
      const bool edge = x == 10 || x == 13 || y == 20 || y == 23;
      EXPECT_EQ(screen_.readPixel(x, y), edge ? 6 : 0) << x << ", " << y;
    }
  }
  // When opposite edges fall together their pixels are still counted once: a point gives 1, a flat
  // box 6 wide gives 6, and one 2 high gives 2.
  EXPECT_EQ(screen_.drawBox(50, 50, 50, 50, 6), 1);
  EXPECT_EQ(screen_.drawBox(60, 50, 65, 50, 6), 6);
  EXPECT_EQ(screen_.drawBox(70, 50, 70, 51, 6), 2);
}

// Only the low four bits of a colour are kept, so 18 becomes 2 and 31 becomes 15.
TEST_F(GraphicsScreen, ColoursAreMaskedToSixteen) {
  screen_.drawFilledBox(0, 0, 0, 0, 18);
  EXPECT_EQ(screen_.readPixel(0, 0), 2);
  screen_.setTextColour(31);
  EXPECT_EQ(screen_.textColour(), 15);
}

TEST_F(GraphicsScreen, PrintedCharacterRepaintsItsWholeCell) {
  // A coloured background reveals whether the unlit dots of the character are painted black too,
  // or left showing what was there.
  screen_.drawFilledBox(0, 0, 639, 479, 4);
  screen_.locate(2, 3);
  screen_.setTextColour(11);
  EXPECT_EQ(screen_.printText("A"), 1);
  EXPECT_TRUE(cellShows(screen_, 2, 3, 'A', 11));
  EXPECT_EQ(screen_.graphicsTextCell(2, 3), (Screen::Cell{'A', 11}));
  // Only that cell: x 16-23, y 16-31.
  EXPECT_EQ(screen_.readPixel(15, 16), 4);
  EXPECT_EQ(screen_.readPixel(24, 31), 4);
  EXPECT_EQ(screen_.readPixel(16, 32), 4);
  EXPECT_EQ(screen_.cursorRow(), 2);
  EXPECT_EQ(screen_.cursorColumn(), 4);
}

// The trailing space of " 9 " falls on the 3 of " 13 " and wipes it out. This covers a number one
// digit shorter; printing 9 over 100 would still leave the last 0 standing.
TEST(Screen, ShorterNumberLeavesItsTrailingSpaceOverTheLonger) {
  for (const bool graphics : {false, true}) {
    Screen screen;
    if (graphics) screen.setGraphicsMode();
    screen.locate(2, 1);
    EXPECT_EQ(screen.printIntegerLine(13), 4);
    screen.locate(2, 1);
    EXPECT_EQ(screen.printIntegerLine(9), 3);
    EXPECT_EQ(rowText(screen, 2, 1, 4), " 9  ") << (graphics ? "graphics" : "text");
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
    if (graphics) {
      EXPECT_TRUE(cellShows(screen, 2, 3, ' ', 7));
    }
  }
}

// The settings screen prints the same integer line at the same place on
// every pass; whatever touched its cells in between shows through the next
// print exactly as if each print wrote them anew.
TEST(Screen, IntegerLinePrintedAgainShowsWhateverHappenedToItsCells) {
  struct Case {
    const char* what;
    // Applied between two identical prints. A plain function pointer is enough, as none of the
    // lambdas capture anything.
    void (*between)(Screen&);
    std::string shown;  // columns 10-14 of row 3 after the second print
    int colour;         // of column 11
  };
  // The print covers columns 10 to 13. A w at column 14 therefore survives, while the q at column
  // 10 is overwritten by the leading space. The colour comes from the current text colour at the
  // second print, not from what the cells held before.
  const Case cases[] = {
      {"nothing", [](Screen&) {}, " 42  ", 7},
      {"text over it",
       [](Screen& s) {
         s.locate(3, 11);
         s.printText("xyzw");
       },
       " 42 w", 7},
      {"a character wrapped onto its row",
       [](Screen& s) {
         s.locate(2, 75);
         s.printText("---------------q");  // q lands in row 3, column 10
       },
       " 42  ", 7},
      {"another colour", [](Screen& s) { s.setTextColour(14); }, " 42  ", 14},
      {"a graphics interlude",
       [](Screen& s) {
         s.setGraphicsMode();
         s.setTextMode();
       },
       " 42  ", 7},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.locate(3, 10);
    screen.printIntegerLine(42);
    c.between(screen);
    // Needed again because the first print ended its line and left the cursor on row 4, column 1.
    screen.locate(3, 10);
    EXPECT_EQ(screen.printIntegerLine(42), 4) << c.what;
    EXPECT_EQ(rowText(screen, 3, 10, 5), c.shown) << c.what;
    EXPECT_EQ(screen.textCell(3, 11).colour, c.colour) << c.what;
    EXPECT_EQ(screen.cursorRow(), 4) << c.what;
    EXPECT_EQ(screen.cursorColumn(), 1) << c.what;
  }
}

TEST(Screen, PrintsNumbersAndTextLines) {
  Screen screen;
  screen.printNumberLine(0.5f);
  screen.printTextLine("Pituus");
  screen.printNumberLine(-12345678.0f);
  EXPECT_EQ(rowText(screen, 1, 1, 5), " .5  ");
  EXPECT_EQ(rowText(screen, 2, 1, 7), "Pituus ");
  // The number takes 14 columns with its sign and trailing space; the 15th is an untouched blank.
  EXPECT_EQ(rowText(screen, 3, 1, 15), "-1.234568E+07  ");
  EXPECT_EQ(screen.cursorRow(), 4);
}

TEST(Screen, PrintsCodePage850Bytes) {
  Screen screen;
  screen.setTextColour(14);
  // The text is UTF-8, two bytes per letter here, but is stored and counted as one code page byte
  // per character. So the cursor moves by 2 and not by 4.
  EXPECT_EQ(screen.printText("äö"), 2);
  EXPECT_EQ(screen.textCell(1, 1), (Screen::Cell{0x84, 14}));
  EXPECT_EQ(screen.textCell(1, 2), (Screen::Cell{0x94, 14}));
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(Screen, TextWrapsAtColumn80AndStopsBelowTheLastRow) {
  struct Case {
    bool graphics;
    int row, column;
    int printed;
    int lastRow, lastColumn;  // where the last printed character went
  };
  // From row 1, column 80, x fills the last column and y and z continue in row 2. In the last row
  // there is nowhere to continue, so from column 79 the z is dropped and 2 is returned. Graphics
  // mode behaves the same, with 30 rows instead of 25.
  const Case cases[] = {
      {false, 1, 78, 3, 1, 80},   {false, 1, 80, 3, 2, 2},   {false, 25, 79, 2, 25, 80},
      {false, 25, 80, 1, 25, 80}, {true, 30, 79, 2, 30, 80}, {true, 29, 80, 3, 30, 2},
  };
  for (const Case& c : cases) {
    Screen screen;
    if (c.graphics) screen.setGraphicsMode();
    screen.locate(c.row, c.column);
    EXPECT_EQ(screen.printText("xyz"), c.printed) << c.row << ", " << c.column;
    const Screen::Cell last = c.graphics ? screen.graphicsTextCell(c.lastRow, c.lastColumn)
                                         : screen.textCell(c.lastRow, c.lastColumn);
    EXPECT_EQ(last.character, "xyz"[c.printed - 1]) << c.row << ", " << c.column;
    // Text that ends in the last column leaves the cursor past it: the next
    // character starts the next row.
    if (!c.graphics && c.row == 1 && c.column == 78) {
      screen.printText("w");
      EXPECT_EQ(screen.textCell(2, 1).character, 'w');
    }
  }
  // Lines below the last row print nothing and never go further down.
  Screen screen;
  screen.locate(25, 1);
  // The first line fills row 25 and moves the cursor below the grid; the other four neither print
  // nor scroll, so the first a stays where it is.
  for (int i = 0; i < 5; ++i) screen.printTextLine("a");
  EXPECT_EQ(screen.textCell(25, 1).character, 'a');
  EXPECT_EQ(screen.printText("b"), 0);
}

TEST(Screen, LocateClampsToTheModesGrid) {
  struct Case {
    bool graphics;
    int row, column;
    int expectedRow, expectedColumn;
  };
  // Each coordinate is clamped on its own to 1 to 80 for columns, and to 1 to 25 or 1 to 30 for
  // rows, depending on the mode.
  const Case cases[] = {
      {false, 99, 0, 25, 1},  {false, -5, 99, 1, 80}, {false, 12, 40, 12, 40},
      {true, 99, 99, 30, 80}, {true, 0, -1, 1, 1},    {true, 30, 80, 30, 80},
  };
  for (const Case& c : cases) {
    Screen screen;
    if (c.graphics) screen.setGraphicsMode();
    screen.locate(c.row, c.column);
    EXPECT_EQ(screen.cursorRow(), c.expectedRow) << c.row << ", " << c.column;
    EXPECT_EQ(screen.cursorColumn(), c.expectedColumn) << c.row << ", " << c.column;
  }
}

TEST(Screen, RenderPictureDrawsTheTextModeWithTheFont) {
  Screen screen;
  screen.locate(25, 80);
  screen.setTextColour(10);
  screen.printText("ä");
  // The caller supplies a buffer of exactly width times the current picture height. 99 is not one
  // of the sixteen colours, so finding none left afterwards proves that every pixel was written.
  std::vector<std::uint8_t> picture(std::size_t{Screen::width} * screen.pictureHeight(), 99);
  screen.renderPicture(picture);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 99), 0);
  const Glyph& rows = glyph(0x84);
  int lit = 0;
  for (int y = 0; y < glyphHeight; ++y) {
    for (int x = 0; x < glyphWidth; ++x) {
      const bool on = (rows[y] & (0x80 >> x)) != 0;
      // Row 25 starts at y = 24 * 16 = 384 and column 80 at x = 79 * 8 = 632.
      EXPECT_EQ(picture[(384 + y) * Screen::width + 632 + x], on ? 10 : 0);
      lit += on;
    }
  }
  // Colour 10 must appear nowhere outside this cell, so the total has to equal the lit dots just
  // counted.
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 10), lit);
}

// In graphics mode the picture is the pixel array itself, and the buffer is sized for that mode's
// height.
TEST_F(GraphicsScreen, RenderPictureCopiesThePixels) {
  screen_.drawLine(0, 0, 639, 479, 13);
  std::vector<std::uint8_t> picture(std::size_t{Screen::width} * screen_.pictureHeight());
  screen_.renderPicture(picture);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), screen_.pixels().begin()));
}

}  // namespace
}  // namespace platform
