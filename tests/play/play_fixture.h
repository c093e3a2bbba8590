#pragma once
// A game about to start: the record as the settings screen leaves it with
// the default settings, and a PC whose random generator is seeded.

#include <gtest/gtest.h>

#include <cstdint>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"

namespace play::testing {

// The record after the settings screen with the defaults: one player,
// coarse system, colours 2 and 10, growth 30, length 20, delay 20000.
inline game::Record settingsDefaults() {
  game::Record r;
  r.PII_d = 3.141592653589;
  r.GOL1 = 2;
  r.GOL2 = 10;
  r.GOL = r.GOL1;
  r.KAS = 30;
  r.KOU = 20;
  r.SYS = 0;
  r.PEL = 1;
  r.ZPD = 20000;
  r.ZP = 20000;
  r.ZPEED = 20000;
  r.PIT = 20;
  r.PIT2 = 0;
  r.X[0] = 420;
  r.Y[0] = 240;
  r.X2[0] = 220;
  r.Y2[0] = 240;
  return r;
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override { pc_.randomGenerator().seed(0); }

  // Two players: worm 2 starts as long as worm 1.
  void twoPlayers() {
    r_.PEL = 2;
    r_.PIT2 = r_.PIT;
  }

  // The fine system as the settings screen applies it: length and growth
  // doubled.
  void fineSystem() {
    r_.SYS = 1;
    r_.PIT = r_.PIT * 2;
    r_.KAS = r_.KAS * 2;
  }

  // From the n-th tick on (counting from 1) the keyboard port holds `byte`.
  void portFromTick(std::uint64_t n, std::uint8_t byte) {
    pc_.keyboard().setPortByteOnRead(pc_.keyboard().portReads() + n, byte);
  }

  // Runs ticks until one ends the game or `limit` have run; returns how many
  // ran (the ending one included).
  int runUntilEnd(int limit, game::GameEnd* end = nullptr);

  // Moves the food square to (hx, hy).
  void moveFood(float hx, float hy);

  // Worm-coloured pixels in the arena.
  int wormPixels() const;

  game::Record r_ = settingsDefaults();
  platform::Machine pc_;
};

}  // namespace play::testing
