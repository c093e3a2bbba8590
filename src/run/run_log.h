#pragma once
// What a live run tells the host's log of it as it goes (the desktop's
// replay file): every key event at the stamp it got, every jump of virtual
// time, every step, and the end.

#include "cycle/cycle.h"
#include "platform/machine.h"
#include "run/key_event.h"
#include "run/script.h"

namespace run {

class RunLog {
 public:
  virtual ~RunLog() = default;
  virtual void keyEvent(const KeyEvent& event) = 0;
  virtual void skipped(const ClockSkip& skip) = 0;
  // After every step, with the machine as the step left it; of quiet
  // settings passes counted at once (LiveRun::repeatQuietPasses), after the
  // last.
  virtual void stepped(const cycle::Step& step, platform::Machine& machine) = 0;
  // The run ended at virtual time `at`.
  virtual void finish(platform::Nanoseconds at) = 0;
};

}  // namespace run
