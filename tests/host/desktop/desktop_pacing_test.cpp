// The pacing arithmetic: when to run, sleep or catch up, when frames fall
// due, and the benchmark's spreads.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/routine.h"
#include "host/desktop/after_pause.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/frame_schedule.h"
#include "host/desktop/pace_report.h"
#include "host/pacer.h"
#include "test_time.h"

namespace {

using host::Nanoseconds;
using host::Pace;
using host::Pacer;
using host::desktop::FrameSchedule;

constexpr Nanoseconds origin = 5'000 * ms;  // the monotonic clock when the PC was switched on

struct PaceCase {
  const char* what;
  Nanoseconds ahead;  // virtual time minus the virtual time of the real instant
  Nanoseconds lead;
  Pace expected;
};

class PacerCase : public testing::TestWithParam<PaceCase> {};

TEST_P(PacerCase, DecidesFromHowFarVirtualTimeIsAhead) {
  const PaceCase& c = GetParam();
  const Pacer pacer(origin);
  const Nanoseconds real = origin + 20'000 * ms;  // 20 s after switching on
  EXPECT_EQ(pacer.pace(20'000 * ms + c.ahead, real, c.lead), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pacer, PacerCase,
    testing::Values(
        PaceCase{"in step", 0, host::desktop::pacedLead, Pace::Run},
        PaceCase{"ahead by the lead", host::desktop::pacedLead, host::desktop::pacedLead,
                 Pace::Run},
        PaceCase{"ahead by more than the lead", host::desktop::pacedLead + 1,
                 host::desktop::pacedLead, Pace::Wait},
        PaceCase{"a tick's wait ahead", 20 * ms, host::desktop::pacedLead, Pace::Wait},
        PaceCase{"paced, 3 ms ahead", 3 * ms, host::desktop::pacedLead, Pace::Wait},
        PaceCase{"polling, within its lead", host::desktop::pollingLead - ms,
                 host::desktop::pollingLead, Pace::Run},
        PaceCase{"polling, past its lead", host::desktop::pollingLead + ms,
                 host::desktop::pollingLead, Pace::Wait},
        PaceCase{"behind, catching up by running", -50 * ms, host::desktop::pacedLead, Pace::Run},
        PaceCase{"behind by the limit", -host::catchUpAfter, host::desktop::pacedLead, Pace::Run},
        PaceCase{"too far behind", -host::catchUpAfter - 1, host::desktop::pacedLead,
                 Pace::CatchUp},
        PaceCase{"suspended for an hour", -3'600'000 * ms, host::desktop::pollingLead,
                 Pace::CatchUp}));

TEST(Pacer, VirtualTimeAndRealInstantsMatchBothWays) {
  const Pacer pacer(origin);
  EXPECT_EQ(pacer.virtualAt(origin), 0);
  EXPECT_EQ(pacer.virtualAt(origin + 1234), 1234);
  EXPECT_EQ(pacer.realAt(1234), origin + 1234);
}

struct SleepCase {
  Nanoseconds ahead;  // virtual time minus the virtual time matching now
  int sleep;          // whole milliseconds
};

TEST(Pacer, SleepsWholeMillisecondsUntilDueOnlyWhenPastTheLead) {
  constexpr Nanoseconds lead = 4 * ms;
  const std::vector<SleepCase> cases = {
      {-500 * ms, 0}, {0, 0}, {lead, 0}, {lead + 1, 5}, {20 * ms, 20}, {20 * ms + 1, 21},
  };
  const Pacer pacer(origin);
  const Nanoseconds real = origin + 1'000 * ms;
  for (const SleepCase& c : cases) {
    EXPECT_EQ(pacer.sleepMilliseconds(1'000 * ms + c.ahead, real, lead), c.sleep) << c.ahead;
  }
}

TEST(Pacer, RebaseMakesAVirtualTimeDueNow) {
  Pacer pacer(origin);
  // A page hidden for eight seconds: virtual time stood at 700 ms meanwhile.
  pacer.rebase(700 * ms, origin + 9'000 * ms);
  EXPECT_EQ(pacer.virtualAt(origin + 9'000 * ms), 700 * ms);
  EXPECT_EQ(pacer.virtualAt(origin + 9'010 * ms), 710 * ms);
}

TEST(FrameSchedule, IntervalFollowsTheRefreshRate) {
  EXPECT_EQ(FrameSchedule::intervalFor(60), 16'666'666);
  EXPECT_EQ(FrameSchedule::intervalFor(144), 6'944'444);
  // A display that does not say is taken as 60 Hz.
  EXPECT_EQ(FrameSchedule::intervalFor(0), FrameSchedule::intervalFor(60));
}

TEST(FrameSchedule, FramesStayOnTheirGridUnlessAWholeIntervalIsMissed) {
  FrameSchedule frames(10 * ms, 100 * ms);
  EXPECT_FALSE(frames.due(99 * ms));
  EXPECT_TRUE(frames.due(100 * ms));
  frames.advance(103 * ms);  // handled late: the next one stays on the grid
  EXPECT_EQ(frames.next(), 110 * ms);
  frames.advance(110 * ms);
  EXPECT_EQ(frames.next(), 120 * ms);
  frames.advance(135 * ms);  // more than an interval late: a new grid
  EXPECT_EQ(frames.next(), 145 * ms);
}

struct FrameInWaitCase {
  const char* what;
  Nanoseconds now;
  Nanoseconds end;      // the instant the wait ends
  Nanoseconds frameAt;  // the instant the next frame is due
  bool atStart;
  std::optional<Nanoseconds> expected;
};

TEST(FrameInWait, DrawsAFrameOnlyWhereItLeavesTheWaitRoom) {
  constexpr Nanoseconds interval = 16 * ms;
  constexpr host::desktop::FrameRoom room{1 * ms, 8 * ms};
  const std::vector<FrameInWaitCase> cases = {
      {"due as a tick's wait starts", 100 * ms, 120 * ms, 95 * ms, true, 100 * ms},
      {"due as a short wait starts", 100 * ms, 101 * ms, 95 * ms, true, 100 * ms},
      {"due as a too short wait starts", 100 * ms, 100 * ms + 999'999, 95 * ms, true, std::nullopt},
      {"due when an event woke the wait, room left", 100 * ms, 108 * ms, 95 * ms, false, 100 * ms},
      {"due when an event woke the wait, no room", 100 * ms, 105 * ms, 95 * ms, false,
       std::nullopt},
      {"a whole interval overdue, no room", 100 * ms, 100 * ms + 1, 84 * ms, false, 100 * ms},
      {"due later, room left then", 100 * ms, 120 * ms, 112 * ms, true, 112 * ms},
      {"due later, too little room then", 100 * ms, 120 * ms, 113 * ms, true, std::nullopt},
      {"due after the wait", 100 * ms, 120 * ms, 130 * ms, true, std::nullopt},
  };
  for (const FrameInWaitCase& c : cases) {
    EXPECT_EQ(host::desktop::frameInWait(c.now, c.end, c.frameAt, interval, c.atStart, room),
              c.expected)
        << c.what;
  }
}

TEST(AfterPause, SleepsThroughTheLastStretchAfterAPauseOfTheSameRoutine) {
  using host::desktop::AfterPause;
  using host::desktop::afterPauseMargin;
  constexpr game::Routine tick = game::Routine::Tick;
  AfterPause after;
  EXPECT_EQ(after.expected(game::Routine::Tick), 0);
  // The rest of a tick: 2.2 ms of virtual time, run in 0.1 ms.
  after.place(tick, true, 100 * ms, origin);
  after.place(tick, false, 100 * ms + 2'200'000, origin + 100'000);
  EXPECT_EQ(after.expected(game::Routine::Tick), 2'100'000 - afterPauseMargin);
  EXPECT_EQ(after.expected(game::Routine::WipeStep), 0) << "the wipe's own stretch";
  // Between two steps without a pause before: nothing learnt.
  after.place(tick, false, 200 * ms, origin);
  EXPECT_EQ(after.expected(game::Routine::Tick), 2'100'000 - afterPauseMargin);
  // A stretch that ended the game and took long is not slept through whole.
  after.place(tick, true, 300 * ms, origin);
  after.place(tick, false, 400 * ms, origin);
  EXPECT_EQ(after.expected(game::Routine::Tick), host::desktop::longestAfterPause);
}

TEST(Spread, MedianPercentileAndMaximumOfUnsortedSamples) {
  std::vector<Nanoseconds> samples;
  for (Nanoseconds v = 200; v >= 1; --v) samples.push_back(v);
  const host::desktop::Spread s = host::desktop::spreadOf(samples);
  EXPECT_EQ(s.count, 200U);
  EXPECT_EQ(s.median, 101);
  EXPECT_EQ(s.p99, 199);
  EXPECT_EQ(s.max, 200);
}

TEST(Spread, OneSampleAndNone) {
  const host::desktop::Spread one = host::desktop::spreadOf({-7});
  EXPECT_EQ(one.median, -7);
  EXPECT_EQ(one.p99, -7);
  EXPECT_EQ(one.max, -7);
  EXPECT_EQ(host::desktop::spreadOf({}).count, 0U);
}

}  // namespace
