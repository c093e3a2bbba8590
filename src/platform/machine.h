#pragma once
// The emulated PC as hosts and tests hold it: the game's face (pc.h) and the
// state behind it, which a host reaches to feed key events into the
// keyboard, keep virtual time in step with real time and show the screen.
// Game code never takes a Machine, only its Pc.

#include <cstdint>

#include "platform/pc.h"

namespace platform {

class Machine : public Pc {
 public:
  using Pc::Pc;

  bool programEnded() const { return ended_; }
  int exitStatus() const { return exitStatus_; }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Random& randomGenerator() { return random_; }
  const Random& randomGenerator() const { return random_; }
  const TimeOfDay& timeOfDay() const { return timeOfDay_; }
  VirtualClock& clock() { return clock_; }
  Nanoseconds now() const { return clock_.now(); }
  // Passes charged by busy waits since program start.
  std::uint64_t busyWaitPasses() const { return busyWaitPasses_; }
};

}  // namespace platform
