#include "play/game_set_up.h"

#include "play/food.h"

namespace play {

namespace {

constexpr int surroundColour = 7;
constexpr int frameColour = 8;
constexpr int fieldColour = 0;

// The status strip stays black from the mode switch; below the dividing line
// the grey surround, and in it the black field with its frame.
void drawPlayingScreen(platform::Pc& pc) {
  pc.setGraphicsMode();
  pc.drawFilledBox(0, 32, 640, 480, surroundColour);
  pc.drawLine(0, 32, 640, 32, frameColour);
  pc.drawFilledBox(98, 98, 542, 382, fieldColour);
  pc.drawBox(98, 98, 542, 382, frameColour);
}

void clearKeyFlags(game::Record& r) {
  r.N77 = 0;
  r.N75 = 0;
  r.N72 = 0;
  r.N30 = 0;
  r.N32 = 0;
}

}  // namespace

game::Routine ALKU(game::Record& r, platform::Pc& pc) {
  r.A_d = 0;
  r.B_d = 0;
  // The type-ahead flushes of the tick loop address the BIOS data area from
  // here on; the machine's flush does that by itself.
  drawPlayingScreen(pc);
  // The first food needs no free-ground test: no worm has been drawn yet.
  chooseFoodPlace(r, pc);
  drawFood(r, pc, foodColour);
  // The fine system's ticks are half as long; an odd count keeps its half.
  if (r.SYS == 1) r.ZPEED = r.ZPEED / 2.0F;
  r.ZZZ = r.ZPEED;
  r.TIMEZ = pc.clockSeconds();
  // The first tick waits one pass less.
  r.SP = 1;
  clearKeyFlags(r);
  return game::Routine::Tick;
}

}  // namespace play
