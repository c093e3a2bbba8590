#pragma once
// The replay of a live game, written as the game goes: the time of day the
// PC was switched on, the generator's state after start-up, every key event
// that reached the emulated keyboard and every jump of virtual time, at their
// virtual times, and at the end the time the run ended. It is a script that
// kiemura-sim and kiemura --replay play back exactly.
//
// What has been written is settled after start-up, at every game end and at
// the end, each time with an ending that the next bytes replace: a release
// of every key held then and a stop just after that moment. A run killed
// at any point thus leaves a replay that plays to its last game end and
// stops there, with no key held into a future that never happened.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "cycle/cycle.h"
#include "platform/machine.h"
#include "run/run_log.h"
#include "run/script.h"

namespace host::desktop {

class Recorder final : public run::RunLog {
 public:
  // Makes what has been written to the stream whole where it is kept,
  // followed by `ending` until more is written.
  using Settle = std::function<void(std::string_view ending)>;

  // Writes the replay's head to `out`: a comment and the time of day at
  // program start.
  Recorder(std::ostream& out, std::int64_t startHundredths, Settle settle);

  // After every step: the seed once start-up has seeded the generator; the
  // replay settled after start-up and at a game end.
  void stepped(const cycle::Step& step, platform::Machine& machine) override;
  void keyEvent(const run::KeyEvent& event) override;
  void skipped(const run::ClockSkip& skip) override;
  // The run ended at virtual time `at`: the stop, and the last settling.
  void finish(platform::Nanoseconds at) override;

 private:
  // The releases of the keys held now and a stop just after this moment.
  static std::string cutEnding(const platform::Machine& machine);

  std::ostream& out_;
  Settle settle_;
};

}  // namespace host::desktop
