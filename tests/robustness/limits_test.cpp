// The limits of the record reached in whole runs of the game: a worm at the
// longest length the histories hold, a score and a playing time beyond the
// 16-bit range of the status lines, and a game that runs over midnight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"
#include "play/food.h"
#include "run/script_run.h"
#include "test_time.h"

namespace robustness {
namespace {

using game::Routine;
using platform::Nanoseconds;

// The game's own cycle on an emulated PC, stepped in process, so that a test
// can set up a state that would take hours of play and then let the game
// run on from it.
class CycleRun {
 public:
  explicit CycleRun(std::int64_t clock = platform::noonHundredths) : pc(clock) {}

  // Steps until `routine` is the next to run.
  void runUntil(Routine routine) {
    for (int k = 0; k < 10'000'000 && cycle.next() != routine; ++k) cycle.step(r, pc);
    ASSERT_EQ(cycle.next(), routine);
  }

  // A key down for 30 ms from `at` milliseconds on.
  void tap(platform::Key key, double at) {
    const auto when = static_cast<Nanoseconds>(at * ms);
    pc.keyboard().press(key, when);
    pc.keyboard().release(key, when + 30 * ms);
  }

  // Starts a game with the settings as they stand, a second from now.
  void startGame() {
    tap(platform::keys::enter, static_cast<double>(pc.now()) / ms + 1000);
    runUntil(Routine::Tick);
  }

  // Ends the game with Esc and waits for the settings screen.
  void endGame() {
    tap(platform::keys::esc, static_cast<double>(pc.now()) / ms + 1);
    runUntil(Routine::HELL);
    runUntil(Routine::SettingsPass);
    cycle.step(r, pc);
  }

  cycle::Step step() { return cycle.step(r, pc); }

  // Puts the food square right below a head that goes straight down, so that
  // the next tick's step brings the head next to it.
  void foodAhead(float headX, float headY) {
    play::drawFood(r, pc, 0);
    r.HX = headX;
    r.HY = headY + 4;
    play::drawFood(r, pc, play::foodColour);
  }

  // The text of a row of the graphics screen's text grid or of the text
  // screen, `length` cells from `column` on.
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      const auto cell = pc.screen().mode() == platform::ScreenMode::Graphics
                            ? pc.screen().graphicsTextCell(row, c)
                            : pc.screen().textCell(row, c);
      out += static_cast<char>(cell.character);
    }
    return out;
  }

  game::Record r;
  platform::Machine pc;
  cycle::Cycle cycle;
};

// Two players, chosen on the settings screen: the highlight down to the last
// row, then Right.
void chooseTwoPlayers(CycleRun& run) {
  for (int k = 0; k < 7; ++k) run.tap(platform::keys::keypad2, 100 + 60 * k);
  run.tap(platform::keys::keypad6, 600);
}

struct WormCase {
  const char* name;
  int players;
  int worm;  // the worm that eats
};

constexpr WormCase wormCases[] = {
    {"worm 1, one player", 1, 1},
    {"worm 2, two players", 2, 2},
};

struct WormFields {
  float& length;
  float& score;
  game::History& X;
  game::History& Y;
  int statusRow;   // its row of the status lines
  int resultsRow;  // its score's row of results on the settings screen
};

WormFields fieldsOf(game::Record& r, int worm) {
  if (worm == 1) return {r.PIT, r.SCR, r.X, r.Y, 1, 2};
  return {r.PIT2, r.SCR2, r.X2, r.Y2, 2, 4};
}

TEST(Limits, AWormAtTheLongestLengthStaysThereAndStillScores) {
  for (const WormCase& c : wormCases) {
    SCOPED_TRACE(c.name);
    CycleRun run;
    if (c.players == 2) chooseTwoPlayers(run);
    run.startGame();
    WormFields worm = fieldsOf(run.r, c.worm);
    // A worm that has grown for a long game: nine short of the limit, its
    // history filled with places it has been (not drawn, out of its way).
    worm.length = 3490;
    for (int k = 1; k < game::historySize; ++k) {
      worm.X[k] = 200.0F + static_cast<float>(k % 97);
      worm.Y[k] = 110.0F + static_cast<float>(k % 53);
    }
    const float startDelay = run.r.ZPEED;
    for (int food = 1; food <= 3; ++food) {
      SCOPED_TRACE("food " + std::to_string(food));
      run.foodAhead(worm.X[0], worm.Y[0]);
      game::Record before = run.r;
      run.step();
      ASSERT_EQ(run.cycle.next(), Routine::Tick);
      // Held at 3499, the largest the histories hold; the food still scores
      // and still speeds the game up.
      EXPECT_EQ(worm.length, 3499);
      EXPECT_EQ(worm.score, 10.0F * static_cast<float>(food));
      EXPECT_EQ(run.r.ZPEED, startDelay - 150.0F * static_cast<float>(food));
      EXPECT_EQ(run.text(worm.statusRow, 1, 17),
                std::string(c.worm == 1 ? "PL1" : "PL2") + " pituus: 3499 ");
      // The shift moved every entry up by one, the new head into entry 1 and
      // the last entry into entry 3500...
      const WormFields old = fieldsOf(before, c.worm);
      EXPECT_EQ(worm.X[1], worm.X[0]);
      EXPECT_EQ(worm.Y[1], worm.Y[0]);
      for (int k = 2; k < game::historySize; ++k) {
        ASSERT_EQ(worm.X[k], old.X[k - 1]) << k;
        ASSERT_EQ(worm.Y[k], old.Y[k - 1]) << k;
      }
      // ...and wrote nothing beyond: the head (the field after the x
      // history) went on its way, and past its own length + 1 the other
      // worm's history is as it was, its head too when it stands still, and
      // so are the headings.
      EXPECT_EQ(worm.X[0], old.X[0]);
      EXPECT_EQ(worm.Y[0], old.Y[0] + 2);
      const WormFields other = fieldsOf(run.r, 3 - c.worm);
      const WormFields otherBefore = fieldsOf(before, 3 - c.worm);
      const auto from = static_cast<std::ptrdiff_t>(other.length) + 2;
      EXPECT_TRUE(std::equal(other.X.begin() + from, other.X.end(), otherBefore.X.begin() + from));
      EXPECT_TRUE(std::equal(other.Y.begin() + from, other.Y.end(), otherBefore.Y.begin() + from));
      if (c.players == 1) {
        EXPECT_EQ(other.X[0], otherBefore.X[0]);
      }
      EXPECT_EQ(run.r.A_d, before.A_d);
      EXPECT_EQ(run.r.B_d, before.B_d);
    }
    run.endGame();
    EXPECT_EQ(c.worm == 1 ? run.r.PARP : run.r.PARP2, 3499);
    EXPECT_EQ(run.text(worm.resultsRow + 1, 1, 16),
              std::string(c.worm == 1 ? "PL1" : "PL2") + " pituus: 3499");
  }
}

TEST(Limits, AScorePast32767ShowsAs32767) {
  for (const WormCase& c : wormCases) {
    SCOPED_TRACE(c.name);
    CycleRun run;
    if (c.players == 2) chooseTwoPlayers(run);
    run.startGame();
    WormFields worm = fieldsOf(run.r, c.worm);
    // More than 3276 foods' worth: one more food takes it past 32767.
    worm.score = 32765;
    run.foodAhead(worm.X[0], worm.Y[0]);
    run.step();
    ASSERT_EQ(worm.score, 32775);
    EXPECT_EQ(run.text(worm.statusRow, 20, 19),
              std::string(c.worm == 1 ? "PL1" : "PL2") + " pisteet: 32767 ");
    run.endGame();
    EXPECT_EQ(c.worm == 1 ? run.r.PART : run.r.PART2, 32767);
    EXPECT_EQ(run.text(worm.resultsRow, 1, 19),
              std::string(c.worm == 1 ? "PL1" : "PL2") + " pisteet: 32767 ");
  }
}

TEST(Limits, APlayingTimePast32767ShowsAs32767) {
  CycleRun run;
  run.startGame();
  // A game that has gone on for nine hours: it started 32770 s ago.
  run.r.TIMEZ = run.r.TIMEZ - 32770;
  run.step();
  EXPECT_EQ(run.r.TIM, 32767);
  EXPECT_EQ(run.text(1, 40, 12), "Aika: 32767 ");
  run.endGame();
  EXPECT_EQ(run.r.PARA, 32767);
  EXPECT_EQ(run.text(1, 1, 12), "aika: 32767 ");
}

// The playing time of every tick, and how the game ended.
class TimeLog : public run::StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine&) override {
    if (step.ran != Routine::Tick) return;
    times.push_back(record.TIM);
    end = step.end;
  }
  std::vector<float> times;
  game::GameEnd end = game::GameEnd::None;
};

TEST(Limits, AGameOverMidnightCountsItsTrueTime) {
  // Enter, then the keypad's 4 held: the worm circles on the spot, too short
  // to meet its own trail, until Esc 40 s later.
  const std::string keys =
      "seed 7\n"
      "at 100 press enter\nat 150 release enter\n"
      "at 500 press kp4\n"
      "at 40100 press esc\nat 40160 release esc\n"
      "stop 45000\n";
  const auto play = [&](const std::string& clock) {
    run::ScriptRun run(run::parseScript("clock " + clock + "\n" + keys, "midnight"));
    TimeLog log;
    run.addObserver(log);
    run.run();
    EXPECT_EQ(log.end, game::GameEnd::Esc) << clock;
    return std::pair(log, run.record().PARA);
  };
  const auto [midnight, midnightResult] = play("23:59:50.00");
  const auto [noon, noonResult] = play("12:00:00.00");
  ASSERT_FALSE(midnight.times.empty());
  ASSERT_EQ(midnight.times.size(), noon.times.size());
  // From 23:59:50 on, the clock passes midnight ten seconds into the game;
  // the time still counts on from there, a second at a time, as at noon (the
  // clocks' float steps differ, so a rounding may fall a tick apart).
  EXPECT_TRUE(std::is_sorted(midnight.times.begin(), midnight.times.end()));
  for (std::size_t k = 0; k < midnight.times.size(); ++k) {
    ASSERT_NEAR(midnight.times[k], noon.times[k], 1) << "tick " << k + 1;
  }
  EXPECT_NEAR(midnightResult, 40, 1);
  EXPECT_NEAR(midnightResult, noonResult, 1);
}

}  // namespace
}  // namespace robustness
