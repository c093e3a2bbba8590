/*
 * Checks what start-up does to a record and to a machine made afresh for each run. The record is
 * compared as a whole, so a field set by mistake shows up as well as one left out, while the
 * status flags and the generator's state are read back from the machine.
 */
#include "game/start_up.h"

#include <gtest/gtest.h>

#include "game/record.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace game {
namespace {

// The record as start-up leaves one that was all 0 at program load.
Record defaults() {
  Record r{};
  r.PII_d = 3.141592653589;
  r.KOU = 20;
  r.PEL = 1;
  r.GOL1 = 2;
  r.GOL2 = 10;
  r.KAS = 30;
  r.ZPD = 20000;
  return r;
}

TEST(StartUp, SetsTheDefaultsAndNothingElse) {
  platform::Machine pc;
  Record r{};
  EXPECT_EQ(startUp(r, pc), Routine::MENJU);
  EXPECT_EQ(r, defaults());
  // The twelve-decimal value, not the full-precision constant.
  EXPECT_EQ(r.PII_d, 3.141592653589);
  EXPECT_NE(r.PII_d, 3.14159265358979323846);
}

TEST(StartUp, ClearsTheLastGameResults) {
  platform::Machine pc;
  Record r{};
  r.PART = 120;
  r.PARP = 80;
  r.PART2 = 40;
  r.PARP2 = 60;
  r.PARA = 33;
  startUp(r, pc);
  EXPECT_EQ(r, defaults());
}

TEST(StartUp, OverwritesTheStatusFlagsWith128) {
  platform::Machine pc;
  platform::Keyboard& kb = pc.keyboard();
  kb.press(platform::Key{42, false}, 0);  // left Shift, held
  kb.press(platform::Key{58, false}, 0);  // Caps Lock on
  kb.release(platform::Key{58, false}, 0);
  kb.press(platform::Key{69, false}, 0);  // Num Lock on
  kb.release(platform::Key{69, false}, 0);
  kb.advanceTo(0);
  // Shift held, Caps Lock on and Num Lock on give 0x62, so the 128 checked below cannot come from
  // merely setting one more bit.
  ASSERT_EQ(kb.statusFlags(), 0x02 | 0x40 | 0x20);
  Record r{};
  startUp(r, pc);
  EXPECT_EQ(kb.statusFlags(), 128);
}

// The seed is the number of hundredths of a second since midnight: 07:05:03.09 is 25503 s, which
// gives 2550300 + 9 = 2550309.
TEST(StartUp, SeedsTheGeneratorFromTheClock) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"12:00:00.00", 4320000},
      {"00:00:00.00", 0},
      {"23:59:59.99", 8639999},
      {"07:05:03.09", 2550309},
  };
  for (const auto& [time, state] : cases) {
    platform::Machine pc(*platform::parseTimeOfDay(time));
    Record r{};
    startUp(r, pc);
    EXPECT_EQ(pc.randomGenerator().state(), state) << time;
  }
}

}  // namespace
}  // namespace game
