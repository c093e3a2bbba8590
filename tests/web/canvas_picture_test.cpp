/*
 * Draws on a platform screen and checks what a CanvasPicture makes of it after each update. The
 * first test follows one picture through text and graphics mode, so every expected row range
 * depends on the updates before it. The second starts a new picture for each colour and compares
 * its RGBA bytes and colour indices at chosen pixels.
 */
#include "host/browser/canvas_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace host::browser {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixelAt(const CanvasPicture& picture, int x, int y) {
  // Rows lie one after another at four bytes a pixel, so x 11 in row 2 starts at byte (2 * width +
  // 11) * 4.
  const std::size_t at = (static_cast<std::size_t>(y) * CanvasPicture::width + x) * 4;
  const auto rgba = picture.rgba();
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(CanvasPicture, TakesOnlyTheRowsThatChanged) {
  platform::Screen screen;
  CanvasPicture picture;
  EXPECT_EQ(picture.update(screen), (RowRange{0, 400}));
  EXPECT_EQ(picture.height(), 400);
  EXPECT_TRUE(picture.update(screen).empty());
  // A letter in the second text row: its 16 pixel rows, those its glyph
  // inks.
  screen.locate(2, 5);
  screen.printText("A");
  const RowRange letter = picture.update(screen);
  EXPECT_GE(letter.first, 16);
  EXPECT_LE(letter.last, 32);
  EXPECT_FALSE(letter.empty());
  // A blank printed over a blank changes no pixel.
  screen.locate(10, 1);
  screen.printText(" ");
  EXPECT_TRUE(picture.update(screen).empty());
  screen.setGraphicsMode();
  // The mode change takes the picture from 400 rows to 480, and all of them count as changed.
  EXPECT_EQ(picture.update(screen), (RowRange{0, 480}));
  EXPECT_EQ(picture.rgba().size(), 640U * 480 * 4);
  screen.drawLine(0, 100, 639, 102, 4);
  // The end of a RowRange is exclusive: a line over rows 100 to 102 gives 100 and 103.
  EXPECT_EQ(picture.update(screen), (RowRange{100, 103}));
  EXPECT_TRUE(picture.update(screen).empty());
}

TEST(CanvasPicture, PixelsTakeThePaletteColours) {
  struct ColourCase {
    int colour;
    Rgba rgba;
  };
  const std::array<ColourCase, 4> cases{{
      {0, {0x00, 0x00, 0x00, 0xFF}},
      {6, {0xAA, 0x55, 0x00, 0xFF}},
      {9, {0x55, 0x55, 0xFF, 0xFF}},
      {14, {0xFF, 0xFF, 0x55, 0xFF}},
  }};
  platform::Screen screen;
  screen.setGraphicsMode();
  for (const ColourCase& c : cases) {
    screen.drawFilledBox(10, 10, 12, 479, c.colour);
    // A picture made after the drawing takes in the whole screen, whatever the case before left
    // there.
    CanvasPicture picture;
    picture.update(screen);
    EXPECT_EQ(pixelAt(picture, 11, 479), c.rgba) << c.colour;
    EXPECT_EQ(picture.indices()[479 * 640 + 11], c.colour);
    EXPECT_EQ(pixelAt(picture, 13, 479), (Rgba{0, 0, 0, 0xFF}));
  }
}

}  // namespace
}  // namespace host::browser
