// A run copied at a place of the cycle goes on exactly as the original:
// the cycle, the record and the machine hold no reference to one another,
// so a copy taken between two steps or in a routine's pause is a run of its
// own.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program.h"

namespace cycle_test {
namespace {

using game::Routine;

// Runs on to the place the case names.
struct PlaceCase {
  std::string name;
  std::function<bool(Program&)> reach;
};

bool intoPauseOf(Program& program, Routine routine) {
  if (!program.runUntilNext(routine)) return false;
  return !program.cycle.advance(program.record, program.pc).has_value() && program.cycle.inPause();
}

class CopiedRun : public testing::TestWithParam<PlaceCase> {};

TEST_P(CopiedRun, GoesOnAsTheOriginal) {
  Program original;
  ASSERT_TRUE(GetParam().reach(original));
  Program copy = original;
  for (int k = 0; k < 3'000 && !original.cycle.ended(); ++k) {
    const cycle::Step a = original.step();
    const cycle::Step b = copy.step();
    ASSERT_EQ(a.ran, b.ran) << "step " << k;
    ASSERT_EQ(a.end, b.end) << "step " << k;
  }
  EXPECT_EQ(copy.cycle, original.cycle);
  EXPECT_EQ(copy.record, original.record);
  EXPECT_EQ(copy.pc.now(), original.pc.now());
  EXPECT_EQ(copy.pc.screen().pixels(), original.pc.screen().pixels());
}

INSTANTIATE_TEST_SUITE_P(
    Places, CopiedRun,
    testing::Values(PlaceCase{"BetweenSettingsPasses",
                              [](Program& p) { return p.runUntilNext(Routine::SettingsPass); }},
                    PlaceCase{
                        "InATicksPause",
                        [](Program& p) { return p.startGame() && intoPauseOf(p, Routine::Tick); }},
                    PlaceCase{"InAWipeStepsPause",
                              [](Program& p) {
                                // Straight ahead into the wall, then into the wipe.
                                return p.startGame() && p.playUntilOver().ticks > 0 &&
                                       intoPauseOf(p, Routine::WipeStep);
                              }}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace cycle_test
