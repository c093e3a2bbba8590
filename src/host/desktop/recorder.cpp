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
    settle_(cutEnding(machine.now()));
  } else if (step.end != game::GameEnd::None) {
    settle_(cutEnding(machine.now()));
  }
}

void Recorder::keyEvent(const run::KeyEvent& event) {
  out_ << run::keyEventStatement(event) << '\n';
  latestEvent_ = std::max(latestEvent_, event.at);
  const auto found = std::find(held_.begin(), held_.end(), event.key);
  if (event.action == run::KeyAction::Press) {
    if (found == held_.end()) held_.push_back(event.key);
  } else if (found != held_.end()) {
    held_.erase(found);
  }
}

void Recorder::skipped(const run::ClockSkip& skip) {
  out_ << run::clockSkipStatement(skip) << '\n';
}

void Recorder::finish(platform::Nanoseconds at) {
  out_ << "stop " << run::formatMilliseconds(at) << '\n';
  settle_({});
}

std::string Recorder::cutEnding(platform::Nanoseconds now) const {
  // A game end takes no virtual time: a stop at `now` would come before it,
  // one nanosecond later comes just after it.
  const platform::Nanoseconds stop = now + 1;
  const platform::Nanoseconds release = std::max(latestEvent_, now);
  std::string ending;
  for (const platform::Key key : held_) {
    ending += run::keyEventStatement({release, run::KeyAction::Release, key}) + '\n';
  }
  ending += "stop " + run::formatMilliseconds(stop) + '\n';
  return ending;
}

}  // namespace host::desktop
