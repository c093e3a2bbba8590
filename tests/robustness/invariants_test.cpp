// The invariant check catches what it is there to catch: a run of real
// games passes it, and the same run with one fault slipped into what the
// check sees fails it, with the fault named.

#include "support/invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "run/script_run.h"

namespace robustness {
namespace {

// Shows the check every step of a run, with the record (or the step) of the
// n-th tick changed on the way.
class Tamper : public run::StepObserver {
 public:
  // Ticks are counted from 1, so a tick of 0 matches none and leaves every record as it is.
  Tamper(int tick, std::function<void(game::Record&)> change,
         std::function<bool(cycle::Step&)> skip = nullptr)
      : tick_(tick), change_(std::move(change)), skip_(std::move(skip)) {}

  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override {
    cycle::Step shown = step;
    // The callback may edit the copy of the step, and returning true hides the step from the check
    // altogether. Edits made before returning false are still shown.
    if (skip_ && skip_(shown)) return;
    // Asks the step as it really ran, not the edited copy, so a routine disguised as a tick does
    // not shift the count.
    if (step.ran == game::Routine::Tick && ++ticks_ == tick_) {
      // The change goes into a copy, so the run plays on undisturbed and the next tick shows the
      // true record again.
      game::Record changed = record;
      change_(changed);
      check.observe(shown, changed, machine);
      return;
    }
    check.observe(shown, record, machine);
  }

  InvariantCheck check;

 private:
  int tick_;
  int ticks_ = 0;
  std::function<void(game::Record&)> change_;
  std::function<bool(cycle::Step&)> skip_;
};

// Two games of one player, the worm going straight down into the wall.
std::optional<std::string> checkRun(Tamper& tamper) {
  run::ScriptRun run(
      run::parseScript("at 100 press enter\nat 150 release enter\n"
                       "at 5000 press enter\nat 5050 release enter\n"
                       "at 9000 press esc\n",
                       "two games"));
  run.addObserver(tamper);
  run.run();
  return tamper.check.violation();
}

TEST(InvariantCheck, RealGamesPass) {
  Tamper none(0, [](game::Record&) {});
  EXPECT_EQ(checkRun(none), std::nullopt);
  EXPECT_EQ(none.check.games(), 2u);
  // Each game lasts 71 ticks before the worm hits the wall, so the two make 142.
  EXPECT_EQ(none.check.ticks(), 2u * 71);
}

TEST(InvariantCheck, NamesTheFaultSlippedIn) {
  // The last field is text that must appear in the reported violation, so a check that fails for
  // some other reason does not pass for this one.
  const struct {
    const char* fault;
    std::function<void(game::Record&)> change;
    const char* named;
  } cases[] = {
      {"a length past the limit", [](game::Record& r) { r.PIT = 3500; }, "PIT! = 3500"},
      {"a length not whole", [](game::Record& r) { r.PIT2 = 0.5F; }, "PIT2! = 0.5"},
      {"an entry written past the length", [](game::Record& r) { r.Y[30] = 1; }, "Y!(30)"},
      {"the last entry written", [](game::Record& r) { r.X2[3500] = 1; }, "X2!(3500)"},
      {"a heading below 0", [](game::Record& r) { r.A_d = -0.1; }, "A#"},
      {"a head beyond the walls", [](game::Record& r) { r.Y[0] = 381; }, "beyond the walls"},
      {"a head off the screen", [](game::Record& r) { r.X[0] = -1; }, "off the screen"},
      {"worm 2 moving alone", [](game::Record& r) { r.B_d = 1; }, "worm 2"},
      {"the food outside its range", [](game::Record& r) { r.HY = 375; }, "the food"},
      {"a stripe colour of neither worm", [](game::Record& r) { r.GOL = 7; }, "GOL!"},
      {"a shift left unfinished", [](game::Record& r) { r.T = 0; }, "T! = 0"},
  };
  for (const auto& c : cases) {
    // Tick 10 lies well inside the first game's 71, so the fault falls while the worm is still
    // moving.
    Tamper tamper(10, c.change);
    const std::optional<std::string> violation = checkRun(tamper);
    ASSERT_TRUE(violation) << c.fault;
    EXPECT_NE(violation->find(c.named), std::string::npos) << c.fault << ": " << *violation;
    // The violation has to name the very tick that was changed, not a later one where the damage
    // might show.
    EXPECT_NE(violation->find("tick 10"), std::string::npos) << c.fault << ": " << *violation;
  }
}

TEST(InvariantCheck, NamesACycleThatNests) {
  const struct {
    const char* fault;
    std::function<bool(cycle::Step&)> skip;
    const char* named;
  } cases[] = {
      {"a tick that names the settings screen next",
       [](cycle::Step& s) {
         // Ticks that end a game are left alone; only one in the middle of a game is made to point
         // to the settings screen.
         if (s.ran == game::Routine::Tick && s.end == game::GameEnd::None)
           s.next = game::Routine::MENJU;
         return false;
       },
       "outside the cycle"},
      {"a routine that runs where another was named",
       [](cycle::Step& s) {
         if (s.ran == game::Routine::ALKU) s.ran = game::Routine::Tick;
         return false;
       },
       "did not name"},
      {"a wipe a step short",
       [n = 0](cycle::Step& s) mutable { return s.ran == game::Routine::WipeStep && ++n == 100; },
       "the wipe took 320 steps"},
  };
  for (const auto& c : cases) {
    // Tick 0 keeps the records untouched, so only the steps are false. The wipe case counts in its
    // own n and hides the hundredth wipe step, which leaves 320 counted, one short of the full
    // wipe.
    Tamper tamper(
        0, [](game::Record&) {}, c.skip);
    const std::optional<std::string> violation = checkRun(tamper);
    ASSERT_TRUE(violation) << c.fault;
    EXPECT_NE(violation->find(c.named), std::string::npos) << c.fault << ": " << *violation;
  }
}

}  // namespace
}  // namespace robustness
