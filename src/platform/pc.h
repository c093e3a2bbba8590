#pragma once
// The emulated PC as the game sees it: the screen it draws on, the keyboard
// port and type-ahead buffer it reads, the clock and the random numbers, and
// the busy wait that paces it. Every operation charges its virtual duration
// (costs.h) to the virtual clock; the busy wait charges its passes instead of
// spinning.
//
// This is all that game code reaches. The accessors that hosts and tests use
// to feed keys, move time and look at the state are Machine's (machine.h).
// A PC is a plain value: copying it copies its whole state.

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time_of_day.h"
#include "platform/virtual_clock.h"

namespace platform {

class Pc {
 public:
  // A PC switched on at the given time of day, in text mode.
  explicit Pc(std::int64_t startHundredths = noonHundredths);

  // Display.
  void setGraphicsMode();
  void setTextMode();
  void drawLine(float x1, float y1, float x2, float y2, int colour);
  void drawBox(float x1, float y1, float x2, float y2, int colour);
  void drawFilledBox(float x1, float y1, float x2, float y2, int colour);
  int readPixel(float x, float y);
  void setTextColour(int colour);
  void locate(int row, int column);
  void printText(std::string_view utf8);
  void printTextLine(std::string_view utf8);
  void printNumberLine(float value);
  void printIntegerLine(std::int16_t value);

  // Keyboard.
  // The byte at the keyboard controller's data port, 0-255.
  int readScanCode();
  void flushTypeAhead();
  void discardKey();
  void setKeyboardStatusFlags(std::uint8_t flags);

  // Clock and random numbers.
  float clockSeconds();
  // Seeds the generator with the hundredths since midnight (mod 2^24).
  void seedRandomFromClock();
  float random();

  // The busy wait "T = 1: WHILE T <= count: T = T + 1: WEND": charges one
  // pass per whole number k with 1 <= k <= count and returns the counter's
  // final value (passes + 1). A float counter never gets past 2^24, so the
  // real loop would never end from there: it stops at 2^24 passes.
  float busyWait(float count);

  // Ends the program with exit status 0; the screen goes back to text mode,
  // the mode the program started in.
  void endProgram();

 protected:
  Screen screen_;
  Keyboard keyboard_;
  Random random_;
  TimeOfDay timeOfDay_;
  VirtualClock clock_;
  std::uint64_t busyWaitPasses_ = 0;
  bool ended_ = false;
  int exitStatus_ = 0;

 private:
  void charge(Nanoseconds duration) { clock_.charge(duration); }
  // A drawing call and the pixels it wrote.
  void chargeDrawing(int pixelsWritten);
  // Characters printed, at the cost of the current mode.
  void chargePrinting(int characters);
};

}  // namespace platform
