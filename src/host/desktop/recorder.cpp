#include "host/desktop/recorder.h"

#include <algorithm>

#include "platform/time_of_day.h"
#include "run/milliseconds.h"

namespace host::desktop {

Recorder::Recorder(std::ostream& out, std::int64_t startHundredths, Settle settle)
    : out_(out), settle_(std::move(settle)) {
  out_ << "# A game of Kiemura: replay it with kiemura --replay FILE or kiemura-sim FILE.\n"
       << "clock " << platform::formatTimeOfDay(startHundredths) << '\n';
}

void Recorder::stepped(const cycle::Step& step, platform::Machine& machine) {
  if (step.ran == game::Routine::StartUp) {
    out_ << "seed " << machine.randomGenerator().state() << '\n';
    settle_(cutEnding(machine));
  } else if (step.end != game::GameEnd::None) {
    settle_(cutEnding(machine));
  }
}

void Recorder::keyEvent(const run::KeyEvent& event) {
  out_ << run::keyEventStatement(event) << '\n';
}

void Recorder::skipped(const run::ClockSkip& skip) {
  out_ << run::clockSkipStatement(skip) << '\n';
}

void Recorder::finish(platform::Nanoseconds at) {
  out_ << "stop " << run::formatMilliseconds(at) << '\n';
  settle_({});
}

std::string Recorder::cutEnding(const platform::Machine& machine) {
  // A game end takes no virtual time: a stop at `now` would come before it,
  // one nanosecond later comes just after it. Every key event written is in
  // the keyboard's queue, so the keys it holds once the queue is delivered
  // are the keys the replay holds.
  const platform::Keyboard& keyboard = machine.keyboard();
  const platform::Nanoseconds now = machine.now();
  const platform::Nanoseconds stop = now + 1;
  const platform::Nanoseconds release = std::max(keyboard.latestEventTime(), now);
  std::string ending;
  for (const platform::Key key : keyboard.heldOnceQueued()) {
    ending += run::keyEventStatement({release, run::KeyAction::Release, key}) + '\n';
  }
  ending += "stop " + run::formatMilliseconds(stop) + '\n';
  return ending;
}

}  // namespace host::desktop
