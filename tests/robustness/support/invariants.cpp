/*
 * Watches a run of the game from outside and remembers the first rule it sees broken. After a step
 * has run, observe first checks its place in the cycle and the virtual time it spent, then looks
 * at the record when the step was a game start, a tick or a settings pass. A game start zeroes the
 * marks and notes the lengths and scores that the ticks after it are measured against, so tick
 * checks depend on that order. The small helpers return a problem as text, or nothing, and fail
 * turns the first one into the violation. Alongside the checks, a Reached value gathers which
 * limits the play got to.
 */
#include "support/invariants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/numbers.h"

namespace robustness {

namespace {

using game::Routine;

constexpr int lastEntry = game::historySize - 1;
constexpr int wipeStepsPerGame = 321;

// The whole cycle as a table of successors. A new routine needs a case here, or each transition
// out of it counts as a fault through the last return.
bool allowed(Routine from, Routine to) {
  switch (from) {
    case Routine::StartUp:
      return to == Routine::MENJU;
    case Routine::MENJU:
      return to == Routine::SettingsPass;
    case Routine::SettingsPass:
      return to == Routine::SettingsPass || to == Routine::JEE || to == Routine::End;
    case Routine::JEE:
      return to == Routine::ALKU;
    case Routine::ALKU:
      return to == Routine::Tick;
    case Routine::Tick:
      return to == Routine::Tick || to == Routine::HELL;
    case Routine::HELL:
      return to == Routine::WipeStep;
    case Routine::WipeStep:
      return to == Routine::WipeStep || to == Routine::MENJU;
    case Routine::End:
      return false;
  }
  return false;
}

// The finiteness test is needed because an infinity equals its own floor and would otherwise pass
// as whole.
bool whole(float value) { return std::isfinite(value) && value == std::floor(value); }

// Both ends belong to the range. A NaN fails both comparisons, so callers that test !within report
// it too.
bool within(float value, float low, float high) { return value >= low && value <= high; }

// The bounds of the eight settings values.
constexpr std::array<std::pair<float, float>, game::settingsCount> settingsBounds{
    {{1, 13}, {1, 13}, {1, 200}, {0, 1600}, {10, 150}, {0, 1}, {4, 100}, {1, 2}}};

std::string number(double value) {
  std::string text = std::to_string(value);
  // std::to_string gives six decimals, so the trimming stops at the point at the latest: 100 goes
  // from "100.000000" to "100." and then "100", keeping its own zeros, while 0.5 ends as "0.5".
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// A length's problem, if it has one.
std::optional<std::string> lengthProblem(const char* name, float length) {
  if (!whole(length) || !within(length, 0, game::maxLength)) {
    return std::string(name) + " = " + number(length) + ", not a whole length 0-3499";
  }
  return std::nullopt;
}

// The highest history entry the shift has written at this length.
int shiftWrites(float length) { return platform::roundToInteger(length) + 1; }

// The bits of `size` bytes from `data` together. It runs over whole arrays
// after every tick, reading only within them: the sanitizers' checks of
// every load are left out (and nothing is called, since a checked function
// cannot be inlined into one unchecked), to keep a soak of a million ticks
// short.
__attribute__((no_sanitize("address", "undefined"))) std::uint8_t bitsOf(const std::uint8_t* data,
                                                                         std::size_t size) {
  std::uint8_t bits = 0;
  for (std::size_t k = 0; k < size; ++k) bits |= data[k];
  return bits;
}

// True when some entry of a history past `writtenUpTo` is not 0 (nor -0).
bool writtenPast(const game::History& history, int writtenUpTo) {
  const int first = writtenUpTo + 1;
  if (first > lastEntry) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(history.data() + first);
  return bitsOf(bytes, static_cast<std::size_t>(lastEntry + 1 - first) * sizeof(float)) != 0;
}

// Entries past `writtenUpTo` must still hold the 0 the settings screen left.
std::optional<std::string> untouchedPast(const char* name, const game::History& history,
                                         int writtenUpTo) {
  if (!writtenPast(history, writtenUpTo)) return std::nullopt;
  int k = writtenUpTo + 1;
  while (history[k] == 0) ++k;
  return std::string(name) + "(" + std::to_string(k) + ") = " + number(history[k]) +
         ", written past entry " + std::to_string(writtenUpTo);
}

// Two nested limits: the screen holds on every tick, the walls only while the game goes on, since
// the tick that ends a game may leave the head past a wall.
std::optional<std::string> headProblem(const char* name, float x, float y, bool goesOn) {
  if (!within(x, 0, platform::Screen::width - 1) || !within(y, 0, platform::Screen::height - 1)) {
    return std::string(name) + " head off the screen at (" + number(x) + ", " + number(y) + ")";
  }
  if (goesOn && (!within(x, 100, 540) || !within(y, 100, 380))) {
    return std::string(name) + " head beyond the walls at (" + number(x) + ", " + number(y) +
           ") and the game goes on";
  }
  return std::nullopt;
}

std::optional<std::string> headingProblem(const char* name, double heading, double PII) {
  // Written as a negated range so that a NaN heading is reported as well. The upper bound uses the
  // record's own PII value, not a constant of the checker.
  if (!(heading >= 0 && heading <= 2 * PII)) {
    return std::string(name) + " = " + number(heading) + ", outside 0..2 * PII#";
  }
  return std::nullopt;
}

}  // namespace

// Flags stay set once set and the longest length is a maximum, so reports can be merged in any
// order with the same result.
Reached& Reached::operator|=(const Reached& other) {
  delayZero |= other.delayZero;
  sharpestTurn |= other.sharpestTurn;
  largestGrowth |= other.largestGrowth;
  fineSystem |= other.fineSystem;
  twoPlayers |= other.twoPlayers;
  lengthLimit |= other.lengthLimit;
  ateAtLimit |= other.ateAtLimit;
  longest = std::max(longest, other.longest);
  return *this;
}

bool pixelsArePaletteColours(const platform::Screen& screen) {
  // Any bit above the low four of a pixel is wrong.
  const auto& pixels = screen.pixels();
  // All pixels are ORed into one byte first, so a single test covers the screen: colour 15 (0x0F)
  // passes, while one pixel of 16 (0x10) leaves a high bit set.
  return (bitsOf(pixels.data(), pixels.size()) & 0xF0) == 0;
}

void InvariantCheck::fail(const std::string& what) {
  // Later faults are dropped, as they may merely follow from the first.
  if (violation_) return;
  violation_ = "step " + std::to_string(steps_) + " (game " + std::to_string(games_) + ", tick " +
               std::to_string(tickOfGame_) + "): " + what;
}

void InvariantCheck::observe(const cycle::Step& step, const game::Record& record,
                             const platform::Machine& machine) {
  ++steps_;
  // Runs before the game and tick counters move on, so a cycle fault found here is reported with
  // the number of the last tick already checked.
  checkCycle(step, machine.now());
  switch (step.ran) {
    case Routine::ALKU:
      checkGameStart(record);
      break;
    case Routine::Tick:
      checkTick(step, record, machine.screen());
      break;
    case Routine::SettingsPass:
      for (std::size_t k = 0; k < settingsBounds.size(); ++k) {
        const auto [low, high] = settingsBounds[k];
        if (!within(record.AR[k], low, high)) {
          fail("AR!(" + std::to_string(k) + ") = " + number(record.AR[k]) + " after a pass");
        }
      }
      if (!whole(record.VL) || !within(record.VL, 0, game::settingsCount - 1)) {
        fail("VL! = " + number(record.VL) + ", not a row 0-7");
      }
      break;
    default:
      break;
  }
}

void InvariantCheck::checkCycle(const cycle::Step& step, platform::Nanoseconds now) {
  if (step.ran != expected_) fail("ran a step that the previous step did not name");
  if (!allowed(step.ran, step.next)) fail("a transition outside the cycle");
  // The two conditions must hold together: a tick with an end leads to HELL, and one without an
  // end does not.
  if (step.ran == Routine::Tick &&
      (step.next == Routine::HELL) != (step.end != game::GameEnd::None)) {
    fail("a tick's end and its next routine disagree");
  }
  expected_ = step.next;
  // One step may leave the clock where it was; a second in a row is a fault, which catches a loop
  // that would never let virtual time advance.
  stillSteps_ = now > lastTime_ ? 0 : stillSteps_ + 1;
  if (stillSteps_ > 1) fail("two steps in a row spent no virtual time");
  lastTime_ = now;
  if (step.ran == Routine::WipeStep) ++wipeSteps_;
  // MENJU also follows StartUp, when nothing has been wiped yet, so the count is tested only once
  // a game has started. HELL zeroes it below, ahead of the next wipe.
  if (step.ran == Routine::MENJU && games_ > 0 && wipeSteps_ != wipeStepsPerGame) {
    fail("the wipe took " + std::to_string(wipeSteps_) + " steps");
  }
  if (step.ran == Routine::HELL) wipeSteps_ = 0;
}

void InvariantCheck::checkGameStart(const game::Record& r) {
  ++games_;
  tickOfGame_ = 0;
  writtenUpTo_ = 0;
  writtenUpTo2_ = 0;
  lastLength_ = r.PIT;
  lastLength2_ = r.PIT2;
  lastScore_ = r.SCR;
  lastScore2_ = r.SCR2;
  for (const auto* history : {&r.X, &r.Y, &r.X2, &r.Y2}) {
    // Entry 0 is left out because it holds the head, which has a position by now.
    for (int k = 1; k <= lastEntry; ++k) {
      if ((*history)[k] != 0) {
        fail("history entry " + std::to_string(k) + " not 0 when play starts");
        return;
      }
    }
  }
  if (r.A_d != 0 || r.B_d != 0) fail("a heading not 0 when play starts");
  reached_.delayZero |= r.ZZZ == 0;
  reached_.sharpestTurn |= r.KOU == 4;
  reached_.largestGrowth |= r.AR[2] == 200;
  reached_.fineSystem |= r.SYS == 1;
  reached_.twoPlayers |= r.PEL == 2;
}

void InvariantCheck::checkTick(const cycle::Step& step, const game::Record& r,
                               const platform::Screen& screen) {
  ++ticks_;
  ++tickOfGame_;
  const bool goesOn = step.end == game::GameEnd::None;
  const bool twoPlayers = r.PEL == 2;
  std::optional<std::string> problem;
  // Keeps the tick's first problem, so the order of the calls below decides which one is reported.
  // Their arguments are evaluated even after a problem has been found.
  const auto check = [&](std::optional<std::string> found) {
    if (found && !problem) problem = std::move(found);
  };
  check(lengthProblem("PIT!", r.PIT));
  check(lengthProblem("PIT2!", r.PIT2));
  // A length that failed its check never reaches the rounding. On the tick that ends the game the
  // marks stay put, so an entry newly written past them is still reported.
  if (!problem && goesOn) {
    // The mark only rises within a game: at length 20 the shift may write up to entry 21, so
    // everything from 22 on must still be 0.
    writtenUpTo_ = std::max(writtenUpTo_, shiftWrites(r.PIT));
    writtenUpTo2_ = std::max(writtenUpTo2_, shiftWrites(r.PIT2));
  }
  check(untouchedPast("X!", r.X, writtenUpTo_));
  check(untouchedPast("Y!", r.Y, writtenUpTo_));
  check(untouchedPast("X2!", r.X2, writtenUpTo2_));
  check(untouchedPast("Y2!", r.Y2, writtenUpTo2_));
  check(headProblem("worm 1's", r.X[0], r.Y[0], goesOn));
  if (twoPlayers) check(headProblem("worm 2's", r.X2[0], r.Y2[0], goesOn));
  check(headingProblem("A#", r.A_d, r.PII_d));
  check(headingProblem("B#", r.B_d, r.PII_d));
  if (!twoPlayers && (r.PIT2 != 0 || r.SCR2 != 0 || r.B_d != 0)) {
    check("worm 2 moved, grew or scored in a one-player game");
  }
  if (goesOn && r.T != -1) check("the history shift left T! = " + number(r.T));
  if (goesOn && r.GOL != r.GOL1 && r.GOL != r.GOL2) check("GOL! is neither worm colour");
  // These bounds keep the food inside the walls at 100 to 540 and 100 to 380, at least 5 from the
  // left and top and 6 from the right and bottom.
  if (!whole(r.HX) || !within(r.HX, 105, 534) || !whole(r.HY) || !within(r.HY, 105, 374)) {
    check("the food at (" + number(r.HX) + ", " + number(r.HY) + ")");
  }
  if (!pixelsArePaletteColours(screen)) check("a pixel outside the colours 0-15");
  if (problem) fail(*problem);

  reached_.longest = std::max({reached_.longest, r.PIT, r.PIT2});
  reached_.lengthLimit |= r.PIT == game::maxLength || r.PIT2 == game::maxLength;
  // A food eaten at the limit scores 10 and leaves the length as it was.
  const auto ateAtLimit = [](float before, float after, float scoreBefore, float scoreAfter) {
    // The length must be at the limit before the tick too, so the food that takes a worm from 3490
    // to 3499 does not count, but the next one does. The margin of 5 lies halfway to a food's 10:
    // a score going from 100 to 110 passes 105.
    return before == game::maxLength && after == game::maxLength && scoreAfter > scoreBefore + 5;
  };
  reached_.ateAtLimit |= ateAtLimit(lastLength_, r.PIT, lastScore_, r.SCR) ||
                         ateAtLimit(lastLength2_, r.PIT2, lastScore2_, r.SCR2);
  // Stored last, because the comparison above needs the values from the previous tick, or from the
  // game's start on its first.
  lastLength_ = r.PIT;
  lastLength2_ = r.PIT2;
  lastScore_ = r.SCR;
  lastScore2_ = r.SCR2;
}

}  // namespace robustness
