#pragma once
// The whole program in process: a machine with no host and the program
// cycle stepped by hand, so that a test can give the keyboard port a byte at
// an exact read, look at the record between any two routines, and measure
// virtual time.

#include <cstdint>
#include <functional>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"

namespace cycle_test {

inline constexpr std::uint8_t escByte = 1, enterByte = 28, escRelease = 129;

class Program {
 public:
  Program() = default;

  // Steps the cycle until `routine` is the one to run next; false if the
  // program ended first or `limit` steps went by.
  bool runUntilNext(game::Routine routine, int limit = 5'000'000);

  // Runs the next routine.
  cycle::Step step() { return cycle.step(record, pc); }

  // From the next read of the keyboard port on, the port gives `byte`.
  void portFromNextRead(std::uint8_t byte);

  // From the settings screen: Enter at the next pass, then on to the first
  // tick of the game.
  bool startGame();

  // Runs ticks until one ends the game (the game end is next); the ending
  // tick's step, and how many ticks ran.
  struct GameOver {
    cycle::Step last;
    int ticks = 0;
  };
  GameOver playUntilOver(int limit = 100'000);

  // Seconds since game set-up as the status update would round them now.
  float playingSecondsNow() const;

  game::Record record;
  platform::Machine pc;
  cycle::Cycle cycle;
};

}  // namespace cycle_test
