#include "host/browser/pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace host::browser {
namespace {

constexpr Nanoseconds ms = platform::nanosecondsPerMillisecond;
// The real instant at which virtual time 0 is due.
constexpr Nanoseconds origin = 5'000 * ms;

struct SleepCase {
  Nanoseconds ahead;  // virtual time minus the virtual time matching now
  int sleep;          // whole milliseconds
};

TEST(Pace, SleepsOnlyWhenFarEnoughAhead) {
  const std::vector<SleepCase> cases = {
      {-500 * ms, 0}, {0, 0}, {maxLead, 0}, {maxLead + 1, 5}, {20 * ms, 20}, {20 * ms + 1, 21},
  };
  const Pace pace(origin);
  const Nanoseconds real = origin + 1'000 * ms;
  for (const SleepCase& c : cases) {
    EXPECT_EQ(pace.sleepFor(1'000 * ms + c.ahead, real), c.sleep) << c.ahead;
  }
}

TEST(Pace, FarBehindMovesTheOriginInsteadOfRacing) {
  Pace pace(origin);
  // A page hidden for two seconds: virtual time stood at 1 s meanwhile.
  const Nanoseconds back = origin + 3'000 * ms;
  EXPECT_FALSE(pace.keepUp(3'000 * ms - catchUpAfter, back));
  EXPECT_TRUE(pace.keepUp(1'000 * ms, back));
  EXPECT_EQ(pace.virtualAt(back), 1'000 * ms);
  // From there on the game runs at real pace again.
  EXPECT_EQ(pace.sleepFor(1'020 * ms, back), 20);
}

TEST(Pace, RebaseMakesAVirtualTimeDueNow) {
  Pace pace(origin);
  pace.rebase(700 * ms, origin + 9'000 * ms);
  EXPECT_EQ(pace.virtualAt(origin + 9'000 * ms), 700 * ms);
  EXPECT_EQ(pace.virtualAt(origin + 9'010 * ms), 710 * ms);
}

struct StampCase {
  const char* name;
  Nanoseconds earliest;                // the machine's virtual time
  std::vector<Nanoseconds> arrivals;   // virtual times matching the arrivals
  std::vector<Nanoseconds> stamps;
};

TEST(KeyStamps, KeepTheGapsOfABatchThatMovesLater) {
  const std::vector<StampCase> cases = {
      {"all still to come", 100 * ms, {101 * ms, 105 * ms}, {101 * ms, 105 * ms}},
      // A tap of half a millisecond within one 20 ms sleep keeps its length.
      {"a quick tap in the past", 120 * ms, {104 * ms, 104 * ms + ms / 2}, {120 * ms, 120 * ms + ms / 2}},
      {"past and future", 110 * ms, {100 * ms, 108 * ms, 130 * ms}, {110 * ms, 118 * ms, 140 * ms}},
      {"at the same instant", 50 * ms, {40 * ms, 40 * ms}, {50 * ms, 50 * ms}},
  };
  const Pace pace(origin);
  for (const StampCase& c : cases) {
    KeyStamps stamps(pace, c.earliest);
    for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
      EXPECT_EQ(stamps.stamp(origin + c.arrivals[i]), c.stamps[i]) << c.name << ", event " << i;
    }
  }
}

}  // namespace
}  // namespace host::browser
