// Skips of virtual time in scripts: how they are read and written, and where
// a run makes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/script.h"
#include "run/script_run.h"
#include "test_time.h"

namespace run {
namespace {

namespace keys = platform::keys;

TEST(ClockSkipScript, ReadsSkipsBesideKeyEventsEachInItsOwnTimeOrder) {
  // A key stamped ahead of the machine is written before a skip at an
  // earlier time: the two time lines are checked apart.
  const Script script = parseScript(
      "at 100 press a\n"
      "at 2000.5 release a\n"
      "at 1500 skip-to 2000.25   # fell behind\n"
      "at 1500 skip-to 1600\n"
      "at 2100 press enter\n",
      "replay.txt");
  const std::vector<ClockSkip> skips{{1500 * ms, 2'000'250'000}, {1500 * ms, 1600 * ms}};
  EXPECT_EQ(script.skips, skips);
  ASSERT_EQ(script.keyEvents.size(), 3u);
  EXPECT_EQ(script.keyEvents[1].at, 2'000'500'000);
}

TEST(ClockSkipScript, WritesOneTimeLineThatReadsBack) {
  Script script;
  script.keyEvents = {{100 * ms, KeyAction::Press, keys::a},
                      {1500 * ms, KeyAction::Release, keys::a}};
  script.skips = {{50 * ms, 60 * ms}, {1500 * ms, 1700 * ms}, {9000 * ms, 9000 * ms + 1}};
  const std::string text = formatScript(script);
  EXPECT_EQ(text,
            "at 50 skip-to 60\n"
            "at 100 press a\n"
            "at 1500 release a\n"
            "at 1500 skip-to 1700\n"
            "at 9000 skip-to 9000.000001\n");
  EXPECT_EQ(parseScript(text, "written"), script);
}

TEST(ClockSkipScript, RefusesSkipsThatGoNowhereOrBackInTime) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"at 5 skip-to", 1, "expected 'at MS skip-to MS'"},
      {"at 5 skip-to 6 7", 1, "expected 'at MS skip-to MS'"},
      {"at 5 skip-to soon", 1, "bad time 'soon'"},
      {"at 5 skip-to 5", 1, "a skip from 5 ms to 5 ms goes nowhere"},
      {"at 5 skip-to 4.5", 1, "a skip from 5 ms to 4.5 ms goes nowhere"},
      {"at 10 skip-to 20\nat 9 skip-to 30", 2, "a skip at 9 ms follows one at 10 ms"},
      {"at 5 jump-to 6", 1, "expected press or release, not 'jump-to' (or 'at MS skip-to MS')"},
  };
  for (const auto& c : cases) {
    try {
      parseScript(c.text, "bad.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// The virtual time between steps, the skips made and the playing time of
// every tick.
class RunLog : public StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override {
    stepEnds.push_back(machine.now());
    if (step.ran == game::Routine::Tick) tickTimes.push_back(record.TIM);
  }
  void skipped(const ClockSkip& skip) override {
    skips.push_back(skip);
    skippedAfterStep.push_back(stepEnds.size());
  }
  std::vector<platform::Nanoseconds> stepEnds;
  std::vector<float> tickTimes;
  std::vector<ClockSkip> skips;
  std::vector<std::size_t> skippedAfterStep;  // how many steps had run
};

// A game started at 300 ms whose worm runs straight down to the wall.
const std::string straightGame = "seed 5\nat 300 press enter\nat 380 release enter\n";

TEST(ClockSkipRun, TheClockJumpsAtTheFirstPlaceBetweenStepsAtOrAfterTheSkip) {
  ScriptRun run(parseScript(straightGame + "at 1000 skip-to 6000\nstop 7000", "skip"));
  RunLog log;
  run.addObserver(log);
  run.run();
  ASSERT_EQ(log.skips.size(), 1u);
  const std::size_t before = log.skippedAfterStep[0];
  ASSERT_GT(before, 0u);
  EXPECT_LT(log.stepEnds[before - 1 - 1], 1000 * ms);
  EXPECT_GE(log.stepEnds[before - 1], 1000 * ms);
  // The step after the skip starts at its target.
  EXPECT_GT(log.stepEnds[before], 6000 * ms);
}

TEST(ClockSkipRun, TheGameSeesTheJumpOnItsClock) {
  const auto playingTimes = [](const std::string& skips, const std::string& stop) {
    ScriptRun run(parseScript(straightGame + skips + stop, "skip"));
    RunLog log;
    run.addObserver(log);
    run.run();
    return log.tickTimes;
  };
  const std::vector<float> steady = playingTimes("", "stop 1500");
  const std::vector<float> skipped = playingTimes("at 1000 skip-to 6000\n", "stop 6200");
  ASSERT_FALSE(steady.empty());
  EXPECT_EQ(steady.back(), 1);
  // The skip lands in the middle of the game: its playing time jumps by five
  // seconds, and the game stops at the stop time long before its wall.
  ASSERT_FALSE(skipped.empty());
  EXPECT_EQ(skipped.front(), 0);
  EXPECT_GE(skipped.back(), 5);
  EXPECT_LT(skipped.size(), steady.size());
}

// However far a script's skip goes, the clock goes no further than the run's
// stop (the script's own, or a minute after its last key event): a run
// cannot be sent past its end, nor past 48 virtual hours.
TEST(ClockSkipRun, ASkipGoesNoFurtherThanTheStop) {
  const struct {
    std::string text;
    platform::Nanoseconds stop;
  } cases[] = {
      {"at 100 skip-to 999999999999\nstop 172800000", longestRun},
      {"at 100 skip-to 999999999999\n", defaultRunOn},
      {straightGame + "at 1000 skip-to 6000\nstop 1500", 1500 * ms},
  };
  for (const auto& c : cases) {
    ScriptRun run(parseScript(c.text, "skip"));
    RunLog log;
    run.addObserver(log);
    const RunResult result = run.run();
    ASSERT_EQ(log.skips.size(), 1u) << c.text;
    EXPECT_EQ(log.skips[0].to, c.stop) << c.text;
    EXPECT_EQ(result.outcome, Outcome::StopReached) << c.text;
    // One step after the jump, as after any skip, and the run is over.
    EXPECT_GE(result.virtualTime, c.stop) << c.text;
    EXPECT_LT(result.virtualTime, c.stop + 100 * ms) << c.text;
    EXPECT_EQ(log.skippedAfterStep[0] + 1, log.stepEnds.size()) << c.text;
  }
}

TEST(ClockSkipRun, SkipsDueTogetherAreMadeTogether) {
  ScriptRun run(parseScript("at 100 skip-to 200\nat 150 skip-to 400\nstop 500", "skip"));
  RunLog log;
  run.addObserver(log);
  run.run();
  ASSERT_EQ(log.skippedAfterStep.size(), 2u);
  EXPECT_EQ(log.skippedAfterStep[0], log.skippedAfterStep[1]);
}

}  // namespace
}  // namespace run
