// kiemura-sim --gif: the written GIF decoded with giflib and compared, frame
// by frame and pixel for pixel, with kiemura-sim --screen at the same
// virtual times.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/decoded_gif.h"
#include "app/sim_app_fixture.h"

namespace {

using namespace sim_app;

// The first settings screen, a game that Esc ends at 2 s, its wipe and the
// settings screen again; Esc leaves at 5 s.
constexpr const char* gameScript =
    "seed 5\n"
    "at 500 press enter\nat 550 release enter\n"
    "at 1000 press left\nat 1300 release left\n"
    "at 2000 press esc\nat 2050 release esc\n"
    "at 5000 press esc\nat 5050 release esc\n";

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;

// The picture of the GIF for a screen of --screen: the text mode's 400 rows
// stand in the middle, black above and below.
RgbPicture framed(const RgbPicture& screen) {
  RgbPicture picture{pictureWidth, pictureHeight, {}};
  picture.rgb.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight * 3, 0);
  const std::size_t top = static_cast<std::size_t>(pictureHeight - screen.height) / 2;
  std::copy(screen.rgb.begin(), screen.rgb.end(),
            picture.rgb.begin() + static_cast<std::ptrdiff_t>(top * pictureWidth * 3));
  return picture;
}

// Each pixel of `picture` drawn scale x scale.
RgbPicture enlarged(const RgbPicture& picture, int scale) {
  RgbPicture large{picture.width * scale, picture.height * scale, {}};
  large.rgb.resize(static_cast<std::size_t>(large.width) * large.height * 3);
  std::uint8_t* out = large.rgb.data();
  for (int y = 0; y < large.height; ++y) {
    const std::uint8_t* row = &picture.rgb[static_cast<std::size_t>(y / scale) * picture.width * 3];
    for (int x = 0; x < large.width; ++x, out += 3) std::copy_n(row + x / scale * 3, 3, out);
  }
  return large;
}

// The smallest rectangle holding every pixel that differs, as a frame's.
GifFrame differingArea(const std::vector<std::uint8_t>& before,
                       const std::vector<std::uint8_t>& after, int width) {
  int left = width, top = -1, right = -1, bottom = -1;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const int x = static_cast<int>(i % width);
    const int y = static_cast<int>(i / width);
    left = std::min(left, x);
    right = std::max(right, x);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1, 0, {}};
}

class GifOutputTest : public SimAppTest {
 protected:
  void SetUp() override {
    SimAppTest::SetUp();
    write("game.txt", gameScript);
  }

  // The screen as `kiemura-sim --screen` writes it when the run stops at
  // `milliseconds`, framed as in the GIF.
  RgbPicture screenAt(const std::string& script, int milliseconds) const {
    const Outcome outcome =
        sim(script + " --stop " + std::to_string(milliseconds) + " --screen screen.ppm");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return framed(readPpm(contents(file("screen.ppm"))));
  }

  // Writes the GIF of `script` with these further options and decodes it.
  DecodedGif gifOf(const std::string& script, const std::string& options) const {
    const Outcome outcome = sim(script + " --gif clip.gif " + options);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    return DecodedGif(file("clip.gif"));
  }

  // Expects the GIF to show, at each of `times` (ms, counted as the run
  // counts them, and 100 ms apart from the clip's start so that each is a
  // display refresh and a whole hundredth), the screen --screen writes
  // when the run stops there, enlarged `scale` times.
  void expectScreensAt(const DecodedGif& gif, const std::string& script, int from,
                       const std::vector<int>& times, int scale) const {
    for (const int time : times) {
      SCOPED_TRACE("at " + std::to_string(time) + " ms");
      const RgbPicture expected = enlarged(screenAt(script, time), scale);
      const RgbPicture shown = gif.pictureAt((time - from) / 10);
      EXPECT_TRUE(shown == expected);
    }
  }
};

// The times from `first` on, `step` apart, before `end`.
std::vector<int> timesFrom(int first, int end, int step) {
  std::vector<int> times;
  for (int time = first; time < end; time += step) times.push_back(time);
  return times;
}

TEST_F(GifOutputTest, EveryFrameShowsTheScreenOfItsTime) {
  const DecodedGif gif = gifOf("game.txt", "");
  EXPECT_EQ(gif.width(), pictureWidth);
  EXPECT_EQ(gif.height(), pictureHeight);
  EXPECT_EQ(gif.colours().size(), 16u * 3);
  EXPECT_TRUE(gif.loops());
  // The settings screen, the game, the wipe after Esc at 2 s, the settings
  // screen again, and the program's end at 5 s.
  // The run's last screen, at 5 s, is the last frame's.
  expectScreensAt(gif, "game.txt", 0, timesFrom(0, 5001, 100), 1);
  EXPECT_EQ(gif.duration(), 500);
}

TEST_F(GifOutputTest, EachFrameHoldsOnlyWhatChangedAndOnlyAChange) {
  const DecodedGif gif = gifOf("game.txt", "");
  const std::vector<GifFrame>& frames = gif.frames();
  ASSERT_GT(frames.size(), 100u);  // the game moves the worm every tick
  EXPECT_EQ(frames[0].width, pictureWidth);
  EXPECT_EQ(frames[0].height, pictureHeight);
  std::vector<std::uint8_t> before = gif.indicesAfter(1);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // At most one frame a display refresh: never two within a hundredth.
    EXPECT_GE(frames[i - 1].delay, 1);
    std::vector<std::uint8_t> after = gif.indicesAfter(i + 1);
    const GifFrame changed = differingArea(before, after, pictureWidth);
    EXPECT_EQ(std::vector<int>({frames[i].left, frames[i].top, frames[i].width, frames[i].height}),
              std::vector<int>({changed.left, changed.top, changed.width, changed.height}));
    before.swap(after);
  }
}

struct ClipCase {
  int from;
  int to;  // ms; 0: the run's end
  int scale;
};

TEST_F(GifOutputTest, ClipsAndScalesShowTheSameScreens) {
  const ClipCase cases[] = {{1000, 3000, 2}, {1850, 2350, 3}, {4000, 0, 4}};
  for (const ClipCase& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.to) + " scale " +
                 std::to_string(c.scale));
    std::string options =
        "--gif-from " + std::to_string(c.from) + " --gif-scale " + std::to_string(c.scale);
    if (c.to > 0) options += " --gif-to " + std::to_string(c.to);
    const DecodedGif gif = gifOf("game.txt", options);
    EXPECT_EQ(gif.width(), pictureWidth * c.scale);
    EXPECT_EQ(gif.height(), pictureHeight * c.scale);
    const int to = c.to > 0 ? c.to : 5000;
    EXPECT_EQ(gif.duration(), (to - c.from) / 10);
    // A clip shows the screen until its end, not at it: what is shown at
    // the run's own end is the last frame.
    const int end = c.to > 0 ? c.to : to + 1;
    expectScreensAt(gif, "game.txt", c.from, timesFrom(c.from, end, 400), c.scale);
  }
}

TEST_F(GifOutputTest, AClipCutBetweenRefreshesStartsAtItsOwnFirstInstant) {
  // From 1234.5 ms the refreshes fall 1/60 s apart from there on.
  const DecodedGif gif = gifOf("game.txt", "--gif-from 1234.5 --gif-to 1734.5");
  EXPECT_EQ(gif.duration(), 50);
  const Outcome outcome = sim("game.txt --stop 1234.5 --screen screen.ppm");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(gif.pictureAt(0) == framed(readPpm(contents(file("screen.ppm")))));
}

TEST_F(GifOutputTest, AnEmptyRunIsTheSettingsScreenForAMinute) {
  write("empty.txt", "");
  const DecodedGif gif = gifOf("empty.txt", "");
  EXPECT_EQ(gif.duration(), 6000);
  EXPECT_LT(gif.frames().size(), 10u);  // the screen is drawn once, then stands
  expectScreensAt(gif, "empty.txt", 0, {0, 100, 30000, 60000}, 1);
}

TEST_F(GifOutputTest, AWaitLongerThanAGifDelayGoesOnInFurtherFrames) {
  // The settings screen stands from half a second on; a skip makes it stand
  // for over 700 s, longer than a frame can be shown (655.35 s).
  write("wait.txt", "at 1000 skip-to 700000\nstop 700500\n");
  const DecodedGif gif = gifOf("wait.txt", "");
  EXPECT_EQ(gif.duration(), 70050);
  const auto longest =
      std::max_element(gif.frames().begin(), gif.frames().end(),
                       [](const GifFrame& a, const GifFrame& b) { return a.delay < b.delay; });
  EXPECT_EQ(longest->delay, 65535);
  expectScreensAt(gif, "wait.txt", 0, {500, 700000, 700500}, 1);
}

TEST_F(GifOutputTest, AClipToPastTheProgramsEndEndsThereAndSaysSo) {
  // Esc leaves the program at about 5 s; the run would stop at 65.05 s.
  const Outcome outcome = sim("game.txt --gif clip.gif --gif-from 4000 --gif-to 6000");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err.rfind("kiemura-sim: the program ended at 5", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find(" ms, before --gif-to 6000 ms: the clip ends there\n"),
            std::string::npos)
      << outcome.err;
  // The note, then the summary line.
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
  EXPECT_NE(outcome.err.find("\nprogram ended, exit status 0, "), std::string::npos) << outcome.err;
  EXPECT_EQ(DecodedGif(file("clip.gif")).duration(), 100);
}

TEST_F(GifOutputTest, BadOptionsGiveStatusTwoAndLeaveTheOldFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"--gif clip.gif --gif-scale 0", "--gif-scale"},
      {"--gif clip.gif --gif-scale 5", "--gif-scale"},
      {"--gif clip.gif --gif-scale two", "--gif-scale"},
      {"--gif-from 100", "--gif"},
      {"--gif-scale 2", "--gif"},
      {"--gif clip.gif --gif-from -5", "--gif-from"},
      {"--gif clip.gif --gif-to 1.0000001", "--gif-to"},
      {"--gif clip.gif --gif-from 300 --gif-to 200", "--gif-to"},
      {"--gif clip.gif --gif-from 9000", "9000 ms"},
      // A clip of no length, asked for or the run's own.
      {"--gif clip.gif --gif-from 5000 --gif-to 5000", "where it starts: a clip of no length"},
      {"--gif clip.gif --stop 0", "where the clip starts: a clip of no length"},
      // Past the run's stop (60 s after the last key event, at 5.05 s).
      {"--gif clip.gif --gif-to 65050.000001", "after the run stops at 65050 ms"},
      {"--gif nowhere/clip.gif", "nowhere/clip.gif"},
  };
  for (const auto& [options, message] : cases) {
    write("clip.gif", "an older clip");
    const Outcome outcome = sim(std::string("game.txt ") + options);
    EXPECT_EQ(outcome.status, 2) << options;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << options << ": " << outcome.err;
    EXPECT_EQ(contents(file("clip.gif")), "an older clip") << options;
    EXPECT_FALSE(fs::exists(file("clip.gif.tmp"))) << options;
  }
}

}  // namespace
