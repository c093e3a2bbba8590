#pragma once
// What must hold at every step of any run, whatever keys are pressed:
//
// - the cycle never nests: each step is the routine the previous one named,
//   along the cycle's own transitions, every wipe has its 321 steps, and no
//   two steps in a row pass without virtual time (nothing spins);
// - after every tick: both lengths whole and at most 3499, every history
//   entry past the longest length of the game + 1 still 0 (nothing written
//   outside the entries the game may use), headings within 0..2 * PII#, heads
//   on the screen and, while the game goes on, inside the walls, the food
//   within its range, the stripe colour one of the two worm colours, and
//   every pixel of the screen a colour 0-15;
// - when a game starts, every history entry but the head is 0;
// - after every settings pass, every value within its bounds.

#include <cstdint>
#include <optional>
#include <string>

#include "run/script_run.h"

namespace robustness {

// The extremes a run has reached, to show what it exercised.
struct Reached {
  bool delayZero = false;      // a game started with delay count 0
  bool sharpestTurn = false;   // turning 4
  bool largestGrowth = false;  // growth 200
  bool fineSystem = false;
  bool twoPlayers = false;
  bool lengthLimit = false;  // a worm at 3499
  bool ateAtLimit = false;   // a worm at 3499 that ate again
  float longest = 0;         // the longest worm seen

  // What either reached.
  Reached& operator|=(const Reached& other);
};

class InvariantCheck : public run::StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;

  // The first invariant found broken, with where it broke; nothing while all
  // hold.
  const std::optional<std::string>& violation() const { return violation_; }
  std::uint64_t ticks() const { return ticks_; }
  std::uint64_t games() const { return games_; }
  const Reached& reached() const { return reached_; }

 private:
  void checkCycle(const cycle::Step& step, platform::Nanoseconds now);
  void checkGameStart(const game::Record& record);
  void checkTick(const cycle::Step& step, const game::Record& record,
                 const platform::Screen& screen);
  void fail(const std::string& what);

  std::optional<std::string> violation_;
  std::uint64_t steps_ = 0;
  std::uint64_t ticks_ = 0;
  std::uint64_t games_ = 0;
  std::uint64_t tickOfGame_ = 0;
  game::Routine expected_ = game::Routine::StartUp;
  platform::Nanoseconds lastTime_ = -1;
  int stillSteps_ = 0;  // steps in a row that spent no virtual time
  int wipeSteps_ = 0;
  int writtenUpTo_ = 0;   // worm 1's highest history entry written in this game
  int writtenUpTo2_ = 0;  // worm 2's
  float lastLength_ = 0;  // the lengths and scores after the previous tick
  float lastLength2_ = 0;
  float lastScore_ = 0;
  float lastScore2_ = 0;
  Reached reached_;
};

// True when every pixel of the screen holds a colour 0-15.
bool pixelsArePaletteColours(const platform::Screen& screen);

}  // namespace robustness
