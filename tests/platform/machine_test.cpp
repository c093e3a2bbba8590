/*
 * Tests a simulated machine whose operations charge their cost to a virtual clock, so elapsed time
 * is compared exactly and not measured. The tables feed one case at a time to a fresh Machine, and
 * most cost checks take the difference of now() around a single call. That same clock decides
 * which stamped key events have arrived, and added to a starting hundredth of the day it gives the
 * time of day, which in turn seeds the random numbers. The clock, its text form and the generator
 * are also checked on their own, and the last tests check what ending the program does to the
 * screen.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/costs.h"
#include "platform/random.h"
#include "platform/time_of_day.h"
#include "test_time.h"

namespace platform {
namespace {

constexpr std::int64_t lastHundredthOfTheDay = hundredthsPerDay - 1;  // 23:59:59.99

// --- The busy wait ---------------------------------------------------------

struct BusyWaitCase {
  // Becomes the last part of the test's name, so it must be unique within the table and made of
  // letters, digits or underscores.
  std::string name;
  float count;
  std::uint64_t passes;
  // The counter starts at 1 and the wait runs while it is not above the count, so this is passes +
  // 1 as long as a float can still step by one: 2.5 runs with 1 and 2 and leaves 3. With no pass
  // run it is still 1.
  float counterAfter;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct;
// without it a failing case would be shown as raw bytes.
void PrintTo(const BusyWaitCase& c, std::ostream* os) { *os << c.name; }

class BusyWait : public testing::TestWithParam<BusyWaitCase> {};

TEST_P(BusyWait, ChargesWholePassesAndLeavesTheCounter) {
  const BusyWaitCase& c = GetParam();
  Machine pc;
  const Nanoseconds before = pc.now();
  EXPECT_EQ(pc.busyWait(c.count), c.counterAfter);
  EXPECT_EQ(pc.busyWaitPasses(), c.passes);
  EXPECT_EQ(pc.now() - before, static_cast<Nanoseconds>(c.passes) * cost::busyWaitPass);
}

// 2^24 + 1 has no float of its own and rounds back to 2^24, so a counter there could never pass a
// count of 16777216 or more. 16777215 is the last count it can exceed. NaN compares false with
// everything, hence no passes.
INSTANTIATE_TEST_SUITE_P(
    Counts, BusyWait,
    testing::Values(BusyWaitCase{"Fraction", 2.5F, 2, 3.0F},
                    BusyWaitCase{"BelowOne", 0.9F, 0, 1.0F}, BusyWaitCase{"Zero", 0.0F, 0, 1.0F},
                    BusyWaitCase{"Negative", -150.0F, 0, 1.0F}, BusyWaitCase{"One", 1.0F, 1, 2.0F},
                    BusyWaitCase{"DefaultDelay", 20000.0F, 20000, 20001.0F},
                    BusyWaitCase{"HalvedDelay", 9999.5F, 9999, 10000.0F},
                    BusyWaitCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0, 1.0F},
                    BusyWaitCase{"LastThatEnds", 16777215.0F, 16777215, 16777216.0F},
                    // A float counter stops at 2^24: the wait is cut there.
                    BusyWaitCase{"CounterStops", 16777216.0F, 16777216, 16777216.0F},
                    BusyWaitCase{"Infinite", std::numeric_limits<float>::infinity(), 16777216,
                                 16777216.0F}),
    [](const auto& info) { return info.param.name; });

// The fraction is dropped in each call, not from the sum: 20000 + 3 passes. Comparing now() itself
// with the product also requires a new machine to start at time 0.
TEST(BusyWaitPasses, AddUpOverTheRun) {
  Machine pc;
  pc.busyWait(20000.0F);
  pc.busyWait(3.7F);
  EXPECT_EQ(pc.busyWaitPasses(), 20003U);
  EXPECT_EQ(pc.now(), 20003 * cost::busyWaitPass);
  EXPECT_GE(pc.now(), 20 * ms);  // the default delay is a tick of about 20 ms
}

// --- What each operation costs ---------------------------------------------

struct CostCase {
  std::string name;
  // The mode changes the price: characters have a different cost constant in each mode, and
  // drawing in text mode pays for the call but for no pixels.
  bool graphics;  // in graphics mode, else in text mode
  std::function<void(Machine&)> operation;
  Nanoseconds cost;
};
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

class OperationCost : public testing::TestWithParam<CostCase> {};

TEST_P(OperationCost, IsChargedToTheVirtualClock) {
  Machine pc;
  // Switching modes has a cost of its own, so it must come before the starting time is taken.
  if (GetParam().graphics) pc.setGraphicsMode();
  const Nanoseconds before = pc.now();
  GetParam().operation(pc);
  EXPECT_EQ(pc.now() - before, GetParam().cost);
}

// Pixels are charged after clipping, with both corners included and in either order: (9,9)-(0,0)
// is 10 x 10 = 100, while (-5,-5)-(1,1) keeps columns and rows 0 and 1, so 4. Text is charged by
// character, not by byte: "Pää" counts 3. Printed numbers cost more than their digits: 35 is
// charged as 4 characters and -3 as 3.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationCost,
    testing::Values(
        CostCase{"FilledBox", true, [](Machine& pc) { pc.drawFilledBox(9, 9, 0, 0, 4); },
                 cost::drawCall + 100 * cost::drawPixel},
        CostCase{"ClippedBox", true, [](Machine& pc) { pc.drawFilledBox(-5, -5, 1, 1, 4); },
                 cost::drawCall + 4 * cost::drawPixel},
        CostCase{"BoxOutsideTheScreen", true,
                 [](Machine& pc) { pc.drawFilledBox(700, 10, 800, 20, 4); }, cost::drawCall},
        CostCase{"Line", true, [](Machine& pc) { pc.drawLine(10, 20, 19, 20, 8); },
                 cost::drawCall + 10 * cost::drawPixel},
        CostCase{"DrawingInTextMode", false, [](Machine& pc) { pc.drawLine(0, 0, 9, 0, 8); },
                 cost::drawCall},
        CostCase{"ReadPixel", true, [](Machine& pc) { pc.readPixel(3, 4); }, cost::readPixel},
        CostCase{"PrintInGraphics", true, [](Machine& pc) { pc.printText("PIT"); },
                 3 * cost::graphicsCharacter},
        CostCase{"PrintInText", false, [](Machine& pc) { pc.printText("Pää"); },
                 3 * cost::textCharacter},
        CostCase{"PrintNumber", false, [](Machine& pc) { pc.printNumberLine(35.0F); },
                 4 * cost::textCharacter},
        CostCase{"PrintInteger", true, [](Machine& pc) { pc.printIntegerLine(-3); },
                 3 * cost::graphicsCharacter},
        CostCase{"LocateAndColour", false,
                 [](Machine& pc) {
                   pc.locate(3, 4);
                   pc.setTextColour(11);
                 },
                 2 * cost::textState},
        CostCase{"SetGraphicsMode", false, [](Machine& pc) { pc.setGraphicsMode(); },
                 cost::setMode},
        CostCase{"ReadScanCode", false, [](Machine& pc) { pc.readScanCode(); }, cost::readScanCode},
        CostCase{"TypeAhead", false,
                 [](Machine& pc) {
                   pc.flushTypeAhead();
                   pc.discardKey();
                 },
                 2 * cost::typeAheadAccess},
        CostCase{"ClockAndRandom", false,
                 [](Machine& pc) {
                   pc.clockSeconds();
                   pc.random();
                 },
                 2 * cost::clockOrRandom}),
    [](const auto& info) { return info.param.name; });

// --- The keyboard through the machine ----------------------------------------

TEST(MachineKeyboard, OperationsCatchUpWithKeysDueByNow) {
  // Each key becomes due during the operation's own charge.
  struct Case {
    std::string name;
    std::function<void(Machine&)> operation;
    // Discard must find A already in the buffer and drop it, leaving D, hence 1. Were the keys
    // delivered after the operation instead, both would remain in either case.
    int keysLeft;
  };
  const Case cases[] = {
      {"Flush", [](Machine& pc) { pc.flushTypeAhead(); }, 0},
      {"Discard", [](Machine& pc) { pc.discardKey(); }, 1},
  };
  for (const Case& c : cases) {
    Machine pc;
    pc.keyboard().press(keys::a, 0);
    pc.keyboard().release(keys::a, 100);
    pc.keyboard().press(keys::d, 200);
    c.operation(pc);
    EXPECT_EQ(pc.keyboard().bufferedKeys(), c.keysLeft) << c.name;
  }
}

// A hundred waits of about 20 ms run well past the 500 ms typematic delay, so this covers repeats
// as well as the first press. The arrow sends a prefix byte for its first 500 us; the wait before
// each read lets the real code replace it, after the release too.
TEST(MachineKeyboard, HeldKeyThenRelease) {
  Machine pc;
  pc.keyboard().press(keys::left, 0);
  for (int tick = 0; tick < 100; ++tick) {
    pc.busyWait(20000.0F);
    ASSERT_EQ(pc.readScanCode(), 75) << "tick " << tick;
  }
  pc.keyboard().release(keys::left, pc.now());
  pc.busyWait(20000.0F);
  EXPECT_EQ(pc.readScanCode(), 75 + 128);
}

// A held left shift sets 0x02. The result would be 130 if the byte were merged or the due press
// were handled after the write.
TEST(MachineKeyboard, StatusFlagsAreOverwritten) {
  Machine pc;
  pc.keyboard().press(Key{42, false}, 0);
  pc.setKeyboardStatusFlags(128);
  EXPECT_EQ(pc.keyboard().statusFlags(), 128);
}

// --- Clock -----------------------------------------------------------------

struct HundredthsCase {
  std::int64_t start;
  Nanoseconds now;
  std::int64_t hundredths;
};

// Part hundredths are cut off, so 1509 ms adds 150. The sum wraps by the day: 25 ms after the last
// hundredth is two steps on, which gives 1. Starts outside the day are brought into it as well,
// and -1 needs more than a plain C++ remainder, which would stay negative.
TEST(TimeOfDayClock, CountsWholeHundredthsAndWrapsAtMidnight) {
  const HundredthsCase cases[] = {
      {0, 0, 0},
      {0, 10 * ms - 1, 0},
      {0, 10 * ms, 1},
      {noonHundredths, 1'500 * ms + 9 * ms, noonHundredths + 150},
      {lastHundredthOfTheDay, 9 * ms, lastHundredthOfTheDay},
      {lastHundredthOfTheDay, 10 * ms, 0},
      {lastHundredthOfTheDay, 25 * ms, 1},
      {noonHundredths, hundredthsPerDay * 10 * ms, noonHundredths},
      {noonHundredths + hundredthsPerDay, 0, noonHundredths},
      {-1, 0, lastHundredthOfTheDay},
  };
  for (const HundredthsCase& c : cases) {
    EXPECT_EQ(TimeOfDay(c.start).hundredths(c.now), c.hundredths)
        << "start " << c.start << ", now " << c.now;
  }
}

// The day's hundredths stay below 2^24, so a float holds them exactly and the division rounds just
// once. That is why exact comparison with the literals works.
TEST(TimeOfDayClock, SecondsAreHundredthsOverAHundredInFloat) {
  const std::pair<std::int64_t, float> cases[] = {
      {0, 0.0F},
      {150, 1.5F},
      {noonHundredths, 43200.0F},
      {8'000'001, 80000.01F},
      {lastHundredthOfTheDay, 86399.99F},
  };
  for (const auto& [hundredths, seconds] : cases) {
    EXPECT_EQ(TimeOfDay(hundredths).clockSeconds(0), seconds) << hundredths;
  }
}

// Bounds are used because reading the clock itself takes virtual time. The first read must still
// fall within the last hundredth's 10 ms, and the wait then carries the clock over midnight.
TEST(TimeOfDayClock, MachineClockFallsBackToZeroAtMidnight) {
  Machine pc(lastHundredthOfTheDay);
  const float beforeMidnight = pc.clockSeconds();
  EXPECT_GT(beforeMidnight, 86399.9F);
  EXPECT_LT(beforeMidnight, 86400.0F);
  pc.busyWait(10000.0F);  // 10 ms
  const float afterMidnight = pc.clockSeconds();
  EXPECT_GE(afterMidnight, 0.0F);
  EXPECT_LT(afterMidnight, 0.1F);
}

// Fields have exactly two digits, and the hundredths may be left out together with their point,
// but not in part. 07:05:03.09 comes to 25503 seconds, so 2550309.
TEST(TimeOfDayText, ParsesOnlyWellFormedTimes) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"12:00:00.00", noonHundredths},
      {"12:00:00", noonHundredths},
      {"00:00:00.00", 0},
      {"23:59:59.99", lastHundredthOfTheDay},
      {"07:05:03.09", ((7 * 60 + 5) * 60 + 3) * 100 + 9},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"12:00:00.5", std::nullopt},
      {"12:00:00.100", std::nullopt},
      {"12:00:00.", std::nullopt},
      {"12:00:00,00", std::nullopt},
      {"12:00", std::nullopt},
      {"1:00:00.00", std::nullopt},
      {"12-00-00", std::nullopt},
      {"-1:00:00", std::nullopt},
      {" 12:00:00", std::nullopt},
      {"ab:cd:ef", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, hundredths] : cases) {
    EXPECT_EQ(parseTimeOfDay(text), hundredths) << '"' << text << '"';
  }
}

TEST(TimeOfDayText, FormatsAndReadsBack) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "00:00:00.00"},
      {noonHundredths, "12:00:00.00"},
      {((7 * 60 + 5) * 60 + 3) * 100 + 9, "07:05:03.09"},
      {lastHundredthOfTheDay, "23:59:59.99"},
  };
  for (const auto& [hundredths, text] : cases) {
    EXPECT_EQ(formatTimeOfDay(hundredths), text);
    EXPECT_EQ(parseTimeOfDay(text), hundredths);
  }
  // Kept out of the table because it does not read back: a full day is written as midnight, which
  // parses to 0.
  EXPECT_EQ(formatTimeOfDay(hundredthsPerDay), "00:00:00.00");
}

// --- Random numbers --------------------------------------------------------

TEST(RandomGenerator, FirstValuesOfKnownSeeds) {
  // s = (s * 0x2BB3A5 + 0x9E3779) mod 2^24, worked out from each seed.
  const std::pair<std::uint32_t, std::vector<std::uint32_t>> cases[] = {
      {0, {0x9E3779, 0xB49376, 0xEEC487}},
      {4320000, {0x6BAE79, 0x574676, 0xF52387}},
      {(1u << 24) + 4320000, {0x6BAE79, 0x574676, 0xF52387}},  // seeds are taken mod 2^24
  };
  for (const auto& [seed, states] : cases) {
    Random random;
    random.seed(seed);
    for (const std::uint32_t state : states) {
      // The generator steps before it returns, so the seed itself is never the first value: seed 0
      // gives 0x9E3779 / 2^24, about 0.618. A 24-bit state fits a float and dividing by a power of
      // two is exact, so equality holds.
      EXPECT_EQ(random.next(), static_cast<float>(state) / 16777216.0F) << "seed " << seed;
      EXPECT_EQ(random.state(), state);
    }
  }
}

TEST(RandomGenerator, ValuesAreMultiplesOfTwoToTheMinus24InUnitInterval) {
  for (const std::uint32_t seed : {0u, 1u, 4320000u, 8639999u, 16777215u}) {
    Random random;
    random.seed(seed);
    for (int i = 0; i < 5000; ++i) {
      const float value = random.next();
      ASSERT_GE(value, 0.0F);
      ASSERT_LT(value, 1.0F);
      // Multiplying by a power of two adds no rounding, so a fractional part here could come only
      // from the value itself. The largest state, 2^24 - 1, still gives a value below 1.
      const float scaled = value * 16777216.0F;
      ASSERT_EQ(scaled, std::floor(scaled)) << "seed " << seed << ", draw " << i;
    }
  }
}

// Noon is 12 * 3600 * 100 = 4320000. Seeding stores the number without taking a step, and time
// charged before the clock is read must stay under 10 ms, or the last case would wrap to 0.
TEST(RandomGenerator, SeededFromTheClockByHundredthsSinceMidnight) {
  const std::pair<std::int64_t, std::uint32_t> cases[] = {
      {noonHundredths, 4320000},
      {0, 0},
      {lastHundredthOfTheDay, 8639999},
  };
  for (const auto& [start, state] : cases) {
    Machine pc(start);
    pc.seedRandomFromClock();
    EXPECT_EQ(pc.randomGenerator().state(), state) << start;
  }
  Machine pc(noonHundredths);
  pc.seedRandomFromClock();
  Random same;
  same.seed(4320000);
  EXPECT_EQ(pc.random(), same.next());
}

// --- End of the program ----------------------------------------------------

TEST(EndProgram, ExitStatusZeroAndTextModeRestored) {
  Machine pc;
  pc.setGraphicsMode();
  pc.drawFilledBox(0, 0, 639, 479, 7);
  EXPECT_FALSE(pc.programEnded());
  pc.endProgram();
  EXPECT_TRUE(pc.programEnded());
  EXPECT_EQ(pc.exitStatus(), 0);
  EXPECT_EQ(pc.screen().mode(), ScreenMode::Text);
  // A blank cell shows that leaving graphics brings back an empty text screen.
  EXPECT_EQ(pc.screen().textCell(1, 1).character, ' ');
}

// Ending in text mode must not set the mode anew, since that could wipe the last text the program
// printed.
TEST(EndProgram, LeavesATextScreenAsItIs) {
  Machine pc;
  pc.locate(5, 10);
  pc.printText("JOO");
  pc.endProgram();
  EXPECT_EQ(pc.screen().mode(), ScreenMode::Text);
  EXPECT_EQ(pc.screen().textCell(5, 10).character, 'J');
}

}  // namespace
}  // namespace platform
