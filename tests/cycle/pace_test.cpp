// The pace of the program in virtual time: a game tick with and without its
// wait, the settings loop's passes per second, and the game-end wipe.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "program.h"
#include "test_time.h"

namespace cycle_test {
namespace {

using game::Routine;
using platform::Nanoseconds;

// The settings screen's delay value before the first game.
void chooseDelay(Program& p, float shown) {
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  p.record.AR[3] = shown;
}

struct TickCase {
  std::string name;
  float delay;  // as shown on the settings screen
  Nanoseconds shortest;
  Nanoseconds longest;
};

class TickPaceTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickPaceTest, EveryTickTakesItsShare) {
  Program p;
  chooseDelay(p, GetParam().delay);
  ASSERT_TRUE(p.startGame());
  for (int tick = 1; tick <= 60; ++tick) {
    const Nanoseconds start = p.pc.now();
    ASSERT_EQ(p.step().end, game::GameEnd::None) << tick;
    const Nanoseconds took = p.pc.now() - start;
    EXPECT_GE(took, GetParam().shortest) << "tick " << tick << ": " << took << " ns";
    EXPECT_LE(took, GetParam().longest) << "tick " << tick << ": " << took << " ns";
  }
}

INSTANTIATE_TEST_SUITE_P(Delays, TickPaceTest,
                         ::testing::Values(TickCase{"Default", 1000, 20 * ms, 23 * ms},
                                           TickCase{"NoWait", 0, 2 * ms, 4 * ms}),
                         [](const auto& info) { return info.param.name; });

TEST(SettingsPace, LoopRunsFourToEightThousandPassesASecond) {
  Program p;
  ASSERT_TRUE(p.runUntilNext(Routine::SettingsPass));
  constexpr int passes = 10'000;
  const Nanoseconds start = p.pc.now();
  for (int k = 0; k < passes; ++k) ASSERT_EQ(p.step().next, Routine::SettingsPass);
  const double seconds = static_cast<double>(p.pc.now() - start) / 1e9;
  const double rate = passes / seconds;
  EXPECT_GE(rate, 4000) << rate;
  EXPECT_LE(rate, 8000) << rate;
}

struct WipeCase {
  std::string name;
  float delay;                  // as shown on the settings screen
  std::uint64_t passesPerStep;  // of the pause
  Nanoseconds shortest;
  Nanoseconds longest;
};

class WipePaceTest : public ::testing::TestWithParam<WipeCase> {};

TEST_P(WipePaceTest, WipeTakesThreeHundredTwentyOnePauses) {
  Program p;
  chooseDelay(p, GetParam().delay);
  ASSERT_TRUE(p.startGame());
  // A food speed-up or the fine system's halving would not change the pause.
  p.record.ZPEED = 5;
  p.portFromNextRead(escByte);
  ASSERT_TRUE(p.runUntilNext(Routine::WipeStep));
  const Nanoseconds start = p.pc.now();
  const std::uint64_t passesBefore = p.pc.busyWaitPasses();
  int steps = 0;
  while (p.cycle.next() == Routine::WipeStep) {
    p.step();
    ++steps;
  }
  const Nanoseconds took = p.pc.now() - start;
  EXPECT_EQ(steps, 321);
  EXPECT_EQ(p.pc.busyWaitPasses() - passesBefore, 321 * GetParam().passesPerStep);
  EXPECT_GE(took, GetParam().shortest) << took << " ns";
  EXPECT_LE(took, GetParam().longest) << took << " ns";
  EXPECT_EQ(p.cycle.next(), Routine::MENJU);
}

INSTANTIATE_TEST_SUITE_P(Delays, WipePaceTest,
                         ::testing::Values(WipeCase{"Default", 1000, 5000, 1500 * ms, 2500 * ms},
                                           WipeCase{"Longest", 1600, 8000, 2400 * ms, 3200 * ms},
                                           WipeCase{"NoPause", 0, 0, 0, 100 * ms}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cycle_test
