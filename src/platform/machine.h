#pragma once
// The emulated PC: the only way the game reaches the screen, the keyboard,
// the clock and the random numbers. Every operation charges its virtual
// duration (costs.h) to the machine's virtual clock; the busy wait charges
// its passes instead of spinning.
//
// A host drives the machine from outside: it feeds key events into the
// keyboard, keeps virtual time in step with real time (or not, headless) and
// shows the screen. The machine calls the host's sync at every read of the
// keyboard port and after every busy wait.

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time_of_day.h"
#include "platform/virtual_clock.h"

namespace platform {

class Machine;

// What a host does when the machine hands control out.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // Called at every keyboard port read and after every busy wait: feed key
  // events due by machine.now(), wait for real time, show the screen.
  virtual void sync(Machine& machine) = 0;
};

class Machine {
 public:
  // A PC switched on at the given time of day, in text mode, with no host.
  explicit Machine(std::int64_t startHundredths = noonHundredths);

  // The host to sync with; nullptr for none.
  void attachHost(HostLink* host) { host_ = host; }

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
  bool programEnded() const { return ended_; }
  int exitStatus() const { return exitStatus_; }

  // What hosts and tests reach directly.
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Random& randomGenerator() { return random_; }
  const TimeOfDay& timeOfDay() const { return timeOfDay_; }
  VirtualClock& clock() { return clock_; }
  Nanoseconds now() const { return clock_.now(); }
  // Passes charged by busy waits since program start.
  std::uint64_t busyWaitPasses() const { return busyWaitPasses_; }

 private:
  void charge(Nanoseconds duration) { clock_.charge(duration); }
  // A drawing call and the pixels it wrote.
  void chargeDrawing(int pixelsWritten);
  // Characters printed, at the cost of the current mode.
  void chargePrinting(int characters);
  void syncHost();

  Screen screen_;
  Keyboard keyboard_;
  Random random_;
  TimeOfDay timeOfDay_;
  VirtualClock clock_;
  HostLink* host_ = nullptr;
  std::uint64_t busyWaitPasses_ = 0;
  bool ended_ = false;
  int exitStatus_ = 0;
};

}  // namespace platform
