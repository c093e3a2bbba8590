/*
 * Checks the progress text and when the line showing it is drawn, redrawn and erased. The
 * fixture's clock stands still until a test moves now_, so the waiting rules are tested without
 * real delays. Virtual time is passed in separately with each update and affects only the text
 * expected here.
 */
#include "host/headless/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host::headless {
namespace {

constexpr platform::Nanoseconds second = 1000 * platform::nanosecondsPerMillisecond;

TEST(ProgressLine, TellsVirtualTimeAsHoursMinutesSecondsAndShare) {
  EXPECT_EQ(progressText(0, 48 * 3600 * second), "virtual time 0:00:00 of 48:00:00 (0.0%)");
  // The half second is dropped from the time, while the share is rounded: 1200.5 of 172800 seconds
  // is 0.69%, shown as 0.7%.
  EXPECT_EQ(progressText(1200 * second + second / 2, 48 * 3600 * second),
            "virtual time 0:20:00 of 48:00:00 (0.7%)");
  EXPECT_EQ(progressText(90 * second, 90 * second), "virtual time 0:01:30 of 0:01:30 (100.0%)");
}

// A run's progress shown through a clock the test moves.
class ProgressLineTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  // `count` steps of the run at virtual time `virtualTime`.
  void steps(int count, platform::Nanoseconds virtualTime) {
    for (int i = 0; i < count; ++i) line_.update(virtualTime);
  }

  std::ostringstream out_;
  Clock::time_point now_{};
  // Declared last because members are initialised in order, and this one takes the stream and a
  // clock that reads now_.
  ProgressLine line_{out_, "sim: ", 100 * second, [this] { return now_; }};
};

TEST_F(ProgressLineTest, StaysQuietForAShortRun) {
  now_ += ProgressLine::quietFor - std::chrono::milliseconds(1);
  steps(10'000, 50 * second);
  line_.finish();
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ProgressLineTest, ALongRunDrawsOneLineInPlaceAndErasesItAtTheEnd) {
  now_ += ProgressLine::quietFor;
  // Exactly one of these updates may draw, since the clock does not move between them.
  steps(1'000, 25 * second);
  const std::string first = "\r\x1b[Ksim: virtual time 0:00:25 of 0:01:40 (25.0%)";
  EXPECT_EQ(out_.str(), first);
  steps(10'000, 30 * second);  // too soon to redraw
  EXPECT_EQ(out_.str(), first);
  now_ += ProgressLine::redrawEvery;
  steps(1'000, 50 * second);
  EXPECT_EQ(out_.str(), first + "\r\x1b[Ksim: virtual time 0:00:50 of 0:01:40 (50.0%)");
  line_.finish();
  // Erasing returns to the line's start and clears it, with no newline.
  EXPECT_TRUE(out_.str().ends_with("(50.0%)\r\x1b[K")) << out_.str();
}

}  // namespace
}  // namespace host::headless
