// The window's picture: the letterbox, which window rows show which
// picture rows, and the conversion of only the rows that changed; the
// window's icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/desktop/icon_pixels.h"
#include "host/desktop/letterbox.h"
#include "host/desktop/picture.h"
#include "platform/screen.h"

namespace {

using host::RowRange;
using host::desktop::Picture;
using host::desktop::Rect;

struct LetterboxCase {
  int width;
  int height;
  Rect expected;
};

class LetterboxSize : public testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxSize, LargestCentredFourByThree) {
  const LetterboxCase& c = GetParam();
  EXPECT_EQ(host::desktop::letterbox(c.width, c.height), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Letterbox, LetterboxSize,
                         testing::Values(LetterboxCase{640, 480, {0, 0, 640, 480}},
                                         LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},
                                         LetterboxCase{1280, 1024, {0, 32, 1280, 960}},
                                         LetterboxCase{3840, 2160, {480, 0, 2880, 2160}},
                                         LetterboxCase{641, 480, {0, 0, 640, 480}},
                                         LetterboxCase{500, 900, {0, 262, 500, 375}},
                                         LetterboxCase{0, 0, {}}));

TEST(BoxRows, EachRowShowsThePictureRowUnderItsCentre) {
  // 400 rows into 480: every sixth picture row shows twice (rows 2 and 3
  // of the box both show picture row 2).
  EXPECT_EQ(host::desktop::pictureRowAt(0, 400, 480), 0);
  EXPECT_EQ(host::desktop::pictureRowAt(1, 400, 480), 1);
  EXPECT_EQ(host::desktop::pictureRowAt(2, 400, 480), 2);
  EXPECT_EQ(host::desktop::pictureRowAt(3, 400, 480), 2);
  EXPECT_EQ(host::desktop::pictureRowAt(4, 400, 480), 3);
  EXPECT_EQ(host::desktop::pictureRowAt(479, 400, 480), 399);
  // 480 into 1080: every row shows 2 or 3 times.
  EXPECT_EQ(host::desktop::pictureRowAt(1079, 480, 1080), 479);
  EXPECT_EQ(host::desktop::pictureRowAt(4, 480, 1080), 2);
  // Unscaled, every row shows itself.
  for (int y = 0; y < 480; ++y) EXPECT_EQ(host::desktop::pictureRowAt(y, 480, 480), y);
}

TEST(BoxRows, ExactlyTheRowsShowingTheChangedPictureRows) {
  struct Case {
    int pictureHeight;
    int boxHeight;
    RowRange rows;
  };
  const Case cases[] = {
      {400, 480, {0, 1}},      {400, 480, {399, 400}}, {400, 480, {17, 33}},
      {480, 480, {100, 103}},  {480, 1080, {0, 480}},  {480, 1080, {5, 6}},
      {400, 1080, {200, 201}}, {480, 300, {7, 9}},
  };
  for (const Case& c : cases) {
    const Rect box{0, 0, c.boxHeight * 4 / 3, c.boxHeight};
    RowRange expected{c.boxHeight, 0};
    for (int y = 0; y < c.boxHeight; ++y) {
      const int shown = static_cast<int>((y + 0.5) * c.pictureHeight / c.boxHeight);
      if (shown >= c.rows.first && shown < c.rows.last) {
        expected.first = std::min(expected.first, y);
        expected.last = y + 1;
      }
    }
    EXPECT_EQ(host::desktop::boxRowsShowing(c.rows, c.pictureHeight, box), expected)
        << c.pictureHeight << " into " << c.boxHeight << ", rows " << c.rows.first << "-"
        << c.rows.last;
  }
  EXPECT_TRUE(host::desktop::boxRowsShowing({}, 480, {0, 0, 640, 480}).empty());
}

class PictureTest : public testing::Test {
 protected:
  platform::Screen screen_;
  Picture picture_;
};

TEST_F(PictureTest, FirstUpdateConvertsEveryRowInThePalette) {
  screen_.setGraphicsMode();
  screen_.drawFilledBox(10, 20, 10, 20, 14);
  EXPECT_EQ(picture_.update(screen_), (RowRange{0, 480}));
  EXPECT_EQ(picture_.height(), 480);
  EXPECT_EQ(picture_.pixel(10, 20), 0xFFFFFF55U);  // yellow
  EXPECT_EQ(picture_.pixel(11, 20), 0xFF000000U);
}

TEST_F(PictureTest, OnlyChangedRowsAreReported) {
  screen_.setGraphicsMode();
  picture_.update(screen_);
  EXPECT_TRUE(picture_.update(screen_).empty());
  screen_.drawFilledBox(300, 101, 302, 99, 7);
  screen_.drawFilledBox(5, 400, 5, 400, 2);
  EXPECT_EQ(picture_.update(screen_), (RowRange{99, 401}));
  EXPECT_EQ(picture_.pixel(301, 100), 0xFFAAAAAAU);
  EXPECT_EQ(picture_.pixel(5, 400), 0xFF00AA00U);
  // Drawing the same colour again changes nothing to show.
  screen_.drawFilledBox(300, 99, 302, 101, 7);
  EXPECT_TRUE(picture_.update(screen_).empty());
}

TEST_F(PictureTest, TextModeIsDrawnWithTheFontOnlyWhenACellChanged) {
  screen_.setTextMode();
  EXPECT_EQ(picture_.update(screen_), (RowRange{0, 400}));
  EXPECT_EQ(picture_.height(), 400);
  EXPECT_TRUE(picture_.update(screen_).empty());
  screen_.setTextColour(14);
  screen_.locate(3, 10);
  screen_.printText("K");
  // Only the glyph's rows within the cell's 16 (rows 32-47) differ.
  const RowRange changed = picture_.update(screen_);
  EXPECT_FALSE(changed.empty());
  EXPECT_GE(changed.first, 32);
  EXPECT_LE(changed.last, 48);
  bool yellowInCell = false;
  for (int y = 32; y < 48; ++y) {
    for (int x = 72; x < 80; ++x)
      yellowInCell = yellowInCell || picture_.pixel(x, y) == 0xFFFFFF55U;
  }
  EXPECT_TRUE(yellowInCell);
}

TEST_F(PictureTest, ModeSwitchRedrawsEverything) {
  screen_.setGraphicsMode();
  picture_.update(screen_);
  screen_.setTextMode();
  EXPECT_EQ(picture_.update(screen_), (RowRange{0, 400}));
  screen_.setGraphicsMode();
  EXPECT_EQ(picture_.update(screen_), (RowRange{0, 480}));
}

TEST(Icon, OpaqueInTheGreyFrameWithAWormStripedInBothDefaultColours) {
  using host::desktop::iconPixels;
  using host::desktop::iconSize;
  EXPECT_TRUE(std::ranges::all_of(iconPixels, [](std::uint32_t p) { return p >> 24 == 0xFF; }));
  for (const int corner : {0, iconSize - 1, iconSize * (iconSize - 1), iconSize * iconSize - 1}) {
    EXPECT_EQ(iconPixels[corner], 0xFFAAAAAAu) << "corner pixel " << corner;
  }
  // Like a trail on the field, the worm shows both colours in turn: neither
  // covers the other's stripes.
  const auto count = [](std::uint32_t colour) { return std::ranges::count(iconPixels, colour); };
  const auto first = count(0xFF00AA00), second = count(0xFF55FF55);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_LT(std::max(first, second), 2 * std::min(first, second))
      << first << " pixels of the first colour, " << second << " of the second";
}

}  // namespace
