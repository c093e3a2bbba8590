#include "run/script_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_hash.h"
#include "test_time.h"

namespace run {
namespace {

// No single step of the cycle (a tick, a wipe step, a settings pass) takes
// anywhere near this long at the default settings.
constexpr platform::Nanoseconds longestStep = 100 * ms;

Script script(const std::string& text) { return parseScript(text, "test"); }

// Remembers every step and the food position the first game set up.
class StepLog : public StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine&) override {
    steps.push_back(step);
    if (step.ran == game::Routine::ALKU && !foodSet) {
      foodSet = true;
      foodX = record.HX;
      foodY = record.HY;
    }
  }
  std::vector<cycle::Step> steps;
  bool foodSet = false;
  float foodX = 0;
  float foodY = 0;
};

TEST(ScriptRun, EscOnTheSettingsScreenEndsTheProgram) {
  ScriptRun run(script("at 100 press esc\nat 150 release esc\n"));
  StepLog log;
  run.addObserver(log);
  const RunResult result = run.run();
  EXPECT_EQ(result.outcome, Outcome::ProgramEnded);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GE(result.virtualTime, 100 * ms);
  EXPECT_LT(result.virtualTime, 100 * ms + longestStep);
  EXPECT_GT(result.keyboardReads, 0u);
  ASSERT_FALSE(log.steps.empty());
  EXPECT_EQ(log.steps.front().ran, game::Routine::StartUp);
  EXPECT_EQ(log.steps.back().next, game::Routine::End);
}

TEST(ScriptRun, StopsBetweenStepsOnceTheStopTimeIsReached) {
  const struct {
    const char* text;
    platform::Nanoseconds stop;
  } cases[] = {
      {"", 60'000 * ms},                                    // no events: a minute from start
      {"at 5000 press a\nat 5100 release a", 65'100 * ms},  // a minute after the last event
      {"stop 250\nat 5000 press a", 250 * ms},              // the stop statement holds
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stopTime(script(c.text)), c.stop) << c.text;
    ScriptRun run(script(c.text));
    const RunResult result = run.run();
    EXPECT_EQ(result.outcome, Outcome::StopReached) << c.text;
    EXPECT_GE(result.virtualTime, c.stop) << c.text;
    EXPECT_LT(result.virtualTime, c.stop + longestStep) << c.text;
  }
}

TEST(ScriptRun, ARunLongerThan48VirtualHoursIsRefusedSayingWhy) {
  const struct {
    const char* text;
    const char* problem;  // nothing when the run may be made
  } cases[] = {
      {"stop 172800000", nullptr},
      {"at 172740000 press a", nullptr},  // stops at 48 hours exactly
      {"stop 100\nat 999999999 press a", nullptr},
      {"stop 172800000.000001",
       "the stop time 172800000.000001 ms is beyond 172800000 ms (48 virtual hours), the longest "
       "run there is"},
      {"at 172740000.5 press a",
       "the run would stop at 172800000.5 ms, 60 s after the last key event, beyond 172800000 ms "
       "(48 virtual hours), the longest run there is; give it an earlier stop"},
  };
  for (const auto& c : cases) {
    const auto problem = overlongRun(script(c.text));
    if (c.problem) {
      EXPECT_EQ(problem, std::optional<std::string>(c.problem)) << c.text;
    } else {
      EXPECT_EQ(problem, std::nullopt) << c.text;
    }
  }
}

TEST(ScriptRun, PortByteOnReadCountsReadsFromOne) {
  // Esc forced onto the port at the 50th read: the settings pass that reads it
  // ends the program, so no further read happens.
  ScriptRun run(script("on-read 50 byte 1\n"));
  const RunResult result = run.run();
  EXPECT_EQ(result.outcome, Outcome::ProgramEnded);
  EXPECT_EQ(result.keyboardReads, 50u);
}

TEST(ScriptRun, StartsAtTheScriptsTimeOfDay) {
  ScriptRun atNoon(script("stop 0"));
  EXPECT_EQ(atNoon.machine().timeOfDay().startHundredths(), platform::noonHundredths);
  ScriptRun lateAtNight(script("clock 23:59:59.99\nstop 0"));
  EXPECT_EQ(lateAtNight.machine().timeOfDay().startHundredths(), platform::hundredthsPerDay - 1);
}

// The first food of a game started with Enter, in a run at that clock.
std::pair<float, float> firstFood(const std::string& seed, const std::string& clock) {
  ScriptRun run(
      script(seed + "clock " + clock + "\nat 100 press enter\nat 150 release enter\nstop 400"));
  StepLog log;
  run.addObserver(log);
  run.run();
  EXPECT_TRUE(log.foodSet);
  return {log.foodX, log.foodY};
}

TEST(ScriptRun, TheSeedReplacesTheClocksSeeding) {
  // Seeded alike, runs started at different times place the same food...
  EXPECT_EQ(firstFood("seed 99\n", "08:00:00.00"), firstFood("seed 99\n", "17:30:00.00"));
  // ...which the clock's seeding alone does not, nor a different seed.
  EXPECT_NE(firstFood("", "08:00:00.00"), firstFood("", "17:30:00.00"));
  EXPECT_NE(firstFood("seed 99\n", "08:00:00.00"), firstFood("seed 100\n", "08:00:00.00"));
}

TEST(ScriptRun, QuietPassesCountedAtOnceEndWhereEveryPassRunEnds) {
  // Idle settings screens ended by a stop, a key, a skip, the program's end
  // and a game; a skip to come no longer keeps the passes before it from
  // being counted.
  const std::string game =
      "seed 7\nat 30000 press enter\nat 30050 release enter\nat 33000 press esc\n";
  const std::string cases[] = {
      "stop 120000",
      "stop 250.5",
      "at 90000 press down\nat 90080 release down\nstop 120000",
      "at 40000 skip-to 70000\nat 100000 skip-to 100000.25\nstop 130000",
      "at 80000 press esc\nat 80050 release esc\n",
      game + "at 33050 release esc\nat 50000 skip-to 51000\nstop 90000",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    ScriptRun stepped(script(text));
    ScriptRun counted(script(text));
    StepLog steppedLog;
    StepLog countedLog;
    stepped.addObserver(steppedLog);
    counted.addObserver(countedLog);
    const RunResult a = stepped.run(QuietPasses::Stepped);
    const RunResult b = counted.run(QuietPasses::Counted);
    EXPECT_EQ(b.outcome, a.outcome);
    EXPECT_EQ(b.virtualTime, a.virtualTime);
    EXPECT_EQ(b.keyboardReads, a.keyboardReads);
    EXPECT_EQ(runHash(counted.state()), runHash(stepped.state()));
    // Far fewer passes told: an idle minute is some 6,000 of them.
    EXPECT_LT(countedLog.steps.size() * 10, steppedLog.steps.size());
  }
}

TEST(ScriptRun, SummaryLines) {
  RunResult ended{Outcome::ProgramEnded, 0, 12'345'678'000, 4567};
  EXPECT_EQ(summaryLine(ended),
            "program ended, exit status 0, virtual time 12345.678 ms, 4567 keyboard reads");
  RunResult stopped{Outcome::StopReached, 0, 60'000'002'000, 12};
  EXPECT_EQ(summaryLine(stopped),
            "stop time reached, virtual time 60000.002 ms, 12 keyboard reads");
}

}  // namespace
}  // namespace run
