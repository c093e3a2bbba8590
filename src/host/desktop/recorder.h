#pragma once
// The replay of a live game, written as the game goes: the time of day the
// PC was switched on, the generator's state after start-up, every key event
// that reached the emulated keyboard and every jump of virtual time, at their
// virtual times, and at the end the time the run ended. It is a script that
// kiemura-sim and kiemura --replay play back exactly. The stream is flushed
// after start-up, at every game end and at the end, so that an interrupted
// run still leaves a replay of everything up to its last game end.

#include <cstdint>
#include <ostream>

#include "cycle/cycle.h"
#include "host/headless/script.h"
#include "platform/machine.h"

namespace host::desktop {

class Recorder {
 public:
  // Writes the replay's head to `out`: a comment and the time of day at
  // program start.
  Recorder(std::ostream& out, std::int64_t startHundredths);

  // After every step: the seed once start-up has seeded the generator, a
  // flush at a game end.
  void stepped(const cycle::Step& step, platform::Machine& machine);
  void keyEvent(const headless::KeyEvent& event);
  void skipped(const headless::ClockSkip& skip);
  // The run ended at virtual time `at`: the stop, and a last flush.
  void finish(platform::Nanoseconds at);

 private:
  std::ostream& out_;
};

}  // namespace host::desktop
