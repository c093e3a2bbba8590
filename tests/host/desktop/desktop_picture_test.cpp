// The window's picture: the letterbox, its layout and the taps that scale
// it, which window rows show which picture rows, and the conversion of only
// the rows that changed; the window's icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/desktop/icon_pixels.h"
#include "host/desktop/letterbox.h"
#include "host/desktop/picture.h"
#include "host/desktop/scaling.h"
#include "platform/palette.h"
#include "platform/screen.h"

namespace {

using host::RowRange;
using host::desktop::Picture;
using host::desktop::PictureLayout;
using host::desktop::Rect;
using host::desktop::Scaling;
using host::desktop::Tap;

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

struct LayoutCase {
  int width;
  int height;
  int pictureHeight;
  Scaling scaling;
  PictureLayout expected;
};

class PictureLayoutSize : public testing::TestWithParam<LayoutCase> {};

TEST_P(PictureLayoutSize, WholeFactorsAndThePlaceOfThePicture) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(host::desktop::layOut(c.width, c.height, c.pictureHeight, c.scaling), c.expected);
}

constexpr Scaling sharp = Scaling::Sharp;
constexpr Scaling whole = Scaling::Whole;

INSTANTIATE_TEST_SUITE_P(
    Layout, PictureLayoutSize,
    testing::Values(
        // Sharp: the letterbox, the largest whole factor of each axis under it.
        LayoutCase{640, 480, 480, sharp, {{0, 0, 640, 480}, 1, 1}},
        LayoutCase{1536, 1152, 480, sharp, {{0, 0, 1536, 1152}, 2, 2}},
        LayoutCase{1536, 1152, 400, sharp, {{0, 0, 1536, 1152}, 2, 2}},
        LayoutCase{1920, 1080, 480, sharp, {{240, 0, 1440, 1080}, 2, 2}},
        LayoutCase{1920, 1200, 400, sharp, {{160, 0, 1600, 1200}, 2, 3}},
        LayoutCase{3840, 2160, 480, sharp, {{480, 0, 2880, 2160}, 4, 4}},
        // Smaller than the picture: reduced, nothing repeated.
        LayoutCase{320, 240, 480, sharp, {{0, 0, 320, 240}, 1, 1}},
        LayoutCase{600, 450, 400, sharp, {{0, 0, 600, 450}, 1, 1}},
        // Whole factors: the largest that fits 640 x 480, centred.
        LayoutCase{1920, 1080, 480, whole, {{320, 60, 1280, 960}, 2, 2}},
        LayoutCase{3840, 2160, 480, whole, {{640, 120, 2560, 1920}, 4, 4}},
        LayoutCase{641, 480, 480, whole, {{0, 0, 640, 480}, 1, 1}},
        // Text rows by the factor nearest to 4:3 (2.4 -> 2, 3.6 -> 4), as
        // far as the height allows.
        LayoutCase{1920, 1080, 400, whole, {{320, 140, 1280, 800}, 2, 2}},
        LayoutCase{2560, 1600, 400, whole, {{320, 0, 1920, 1600}, 3, 4}},
        LayoutCase{1920, 1440, 400, whole, {{0, 120, 1920, 1200}, 3, 3}},
        // Too small for a whole factor: the sharp look's reduction.
        LayoutCase{320, 240, 480, whole, {{0, 0, 320, 240}, 1, 1}},
        LayoutCase{0, 0, 480, sharp, {}}));

struct TapsCase {
  int pictureLength;
  int whole;
  int boxLength;
};

class AxisTaps : public testing::TestWithParam<TapsCase> {};

// Enlarged, every picture pixel covers the same share of the box, give or
// take a blended edge; reduced, no pixel is left out (each keeps at least a
// third of a box row). Only neighbours blend, and at most two box rows
// blend any two of them.
TEST_P(AxisTaps, EveryPixelTheSameSizeWithOnlyItsEdgesBlended) {
  const TapsCase& c = GetParam();
  const std::vector<Tap> taps = host::desktop::axisTaps(c.pictureLength, c.whole, c.boxLength);
  ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.boxLength));
  std::vector<double> share(static_cast<std::size_t>(c.pictureLength));
  std::vector<int> blendedAfter(static_cast<std::size_t>(c.pictureLength));
  int previous = 0;
  for (const Tap& tap : taps) {
    ASSERT_GE(tap.first, previous);
    ASSERT_LT(tap.first, c.pictureLength);
    previous = tap.first;
    if (tap.weight == 0) {
      EXPECT_EQ(tap.second, tap.first);
    } else {
      ASSERT_EQ(tap.second, tap.first + 1);
      ASSERT_LT(tap.weight, host::desktop::tapWeights);
      ++blendedAfter[static_cast<std::size_t>(tap.first)];
    }
    const double part = static_cast<double>(tap.weight) / host::desktop::tapWeights;
    share[static_cast<std::size_t>(tap.first)] += 1 - part;
    share[static_cast<std::size_t>(tap.second)] += part;
  }
  const double size = static_cast<double>(c.boxLength) / c.pictureLength;
  for (int p = 0; p < c.pictureLength; ++p) {
    // The outermost pixels also take the half box row beyond their centres.
    const double edge = p == 0 || p == c.pictureLength - 1 ? 0.5 : 0.0;
    if (size >= 1) {
      EXPECT_NEAR(share[static_cast<std::size_t>(p)], size, 0.15 + edge) << "pixel " << p;
    } else {
      EXPECT_GE(share[static_cast<std::size_t>(p)], 0.33) << "pixel " << p;
    }
    EXPECT_LE(blendedAfter[static_cast<std::size_t>(p)], 2) << "pixel " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Taps, AxisTaps,
                         testing::Values(TapsCase{480, 2, 1152},  // 2.4 x
                                         TapsCase{640, 2, 1536}, TapsCase{400, 2, 1152},
                                         TapsCase{480, 2, 1080}, TapsCase{640, 4, 2880},
                                         TapsCase{480, 1, 600},    // 1.25 x
                                         TapsCase{480, 1, 240},    // half
                                         TapsCase{400, 1, 240},    // 0.6 x
                                         TapsCase{640, 1, 500}));  // 0.78 x

TEST(AxisTaps, WholeFactorsRepeatEachPixelUnblended) {
  for (const int k : {1, 2, 3, 5}) {
    const std::vector<Tap> taps = host::desktop::axisTaps(400, k, 400 * k);
    for (int y = 0; y < 400 * k; ++y) EXPECT_EQ(taps[y], (Tap{y / k, y / k, 0})) << k << "x";
  }
}

TEST(BoxRows, ExactlyTheRowsWhoseTapsTakeTheChangedPictureRows) {
  // 2.4 x: picture row 0 fills box rows 0-1, and row 2 blends it with row 1.
  const std::vector<Tap> sharp = host::desktop::axisTaps(480, 2, 1152);
  EXPECT_EQ(sharp[2], (Tap{0, 1, 149}));
  EXPECT_EQ(host::desktop::boxRowsShowing({0, 1}, sharp), (RowRange{0, 3}));
  EXPECT_EQ(host::desktop::boxRowsShowing({479, 480}, sharp), (RowRange{1149, 1152}));
  EXPECT_EQ(host::desktop::boxRowsShowing({0, 480}, sharp), (RowRange{0, 1152}));
  const std::vector<Tap> unscaled = host::desktop::axisTaps(480, 1, 480);
  EXPECT_EQ(host::desktop::boxRowsShowing({100, 103}, unscaled), (RowRange{100, 103}));
  // Halved: every box row blends two picture rows.
  const std::vector<Tap> halved = host::desktop::axisTaps(480, 1, 240);
  EXPECT_EQ(halved[3], (Tap{6, 7, 128}));
  EXPECT_EQ(host::desktop::boxRowsShowing({7, 9}, halved), (RowRange{3, 5}));
  EXPECT_TRUE(host::desktop::boxRowsShowing({}, sharp).empty());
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
  EXPECT_EQ(picture_.changedColumns(), (RowRange{0, 640}));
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
  EXPECT_EQ(picture_.changedColumns(), (RowRange{5, 303}));
  EXPECT_EQ(picture_.pixel(301, 100), 0xFFAAAAAAU);
  EXPECT_EQ(picture_.pixel(5, 400), 0xFF00AA00U);
  // Drawing the same colour again changes nothing to show.
  screen_.drawFilledBox(300, 99, 302, 101, 7);
  EXPECT_TRUE(picture_.update(screen_).empty());
  EXPECT_TRUE(picture_.changedColumns().empty());
  screen_.drawLine(639, 0, 639, 0, 1);
  EXPECT_EQ(picture_.update(screen_), (RowRange{0, 1}));
  EXPECT_EQ(picture_.changedColumns(), (RowRange{639, 640}));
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

// Whether the picture shows every pixel of the screen in its palette colour.
bool shows(const Picture& picture, const platform::Screen& screen) {
  for (int y = 0; y < platform::Screen::height; ++y) {
    for (int x = 0; x < platform::Screen::width; ++x) {
      if (picture.pixel(x, y) != platform::argbOf(screen.pixel(x, y))) return false;
    }
  }
  return true;
}

TEST_F(PictureTest, AnEarlierCopyOfTheScreenShowsAsItIsAndSoDoesTheOneAfter) {
  screen_.setGraphicsMode();
  screen_.drawFilledBox(0, 10, 639, 12, 4);
  const platform::Screen earlier = screen_;
  screen_.drawFilledBox(0, 11, 639, 300, 2);
  screen_.drawLine(0, 470, 639, 479, 6);
  picture_.update(screen_);
  EXPECT_TRUE(shows(picture_, screen_));
  // As when a run goes back to a state it kept.
  EXPECT_EQ(picture_.update(earlier), (RowRange{11, 480}));
  EXPECT_TRUE(shows(picture_, earlier));
  // Both go on from the same state with the same drawing.
  platform::Screen again = earlier;
  again.drawFilledBox(0, 10, 639, 10, 1);
  screen_ = earlier;
  screen_.drawFilledBox(0, 10, 639, 10, 1);
  picture_.update(again);
  EXPECT_TRUE(shows(picture_, again));
  EXPECT_TRUE(picture_.update(screen_).empty());
  EXPECT_TRUE(shows(picture_, screen_));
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
