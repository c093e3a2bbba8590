/*
 * Prints two rows of labels and numbers at fixed screen positions, after refreshing the playing
 * time in the record.
 */
#include "play/status_lines.h"

#include "platform/numbers.h"

namespace play {

namespace {

constexpr int statusColour = 11;
constexpr float secondsPerDay = 86400;

}  // namespace

float elapsedSeconds(float now, float TIMEZ) {
  float seconds = now - TIMEZ;
  // Started at 86390 and read at 10, the difference is -86380 and the added day makes it 20.
  if (seconds < 0) seconds = seconds + secondsPerDay;
  return platform::roundToInteger(seconds);
}

void updateStatusLines(game::Record& r, platform::Pc& pc) {
  using platform::roundToInteger;
  r.TIM = elapsedSeconds(pc.clockSeconds(), r.TIMEZ);
  pc.setTextColour(statusColour);
  pc.locate(1, 1);
  pc.printText("PL1 pituus:");
  pc.printNumberLine(r.PIT);
  pc.locate(1, 20);
  pc.printText("PL1 pisteet:");
  // Rounded because a boosted tick takes 0.01 off SCR.
  pc.printIntegerLine(roundToInteger(r.SCR));
  pc.locate(1, 40);
  pc.printText("Aika:");
  pc.printNumberLine(r.TIM);
  pc.locate(2, 1);
  pc.printText("PL2 pituus:");
  pc.printIntegerLine(roundToInteger(r.PIT2));
  pc.locate(2, 20);
  pc.printText("PL2 pisteet:");
  pc.printIntegerLine(roundToInteger(r.SCR2));
}

}  // namespace play
