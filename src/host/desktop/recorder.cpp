#include "host/desktop/recorder.h"

#include "host/headless/milliseconds.h"
#include "platform/time_of_day.h"

namespace host::desktop {

Recorder::Recorder(std::ostream& out, std::int64_t startHundredths) : out_(out) {
  out_ << "# A game of Kiemura: replay it with kiemura --replay FILE or kiemura-sim FILE.\n"
       << "clock " << platform::formatTimeOfDay(startHundredths) << '\n';
}

void Recorder::stepped(const cycle::Step& step, platform::Machine& machine) {
  if (step.ran == game::Routine::StartUp) {
    out_ << "seed " << machine.randomGenerator().state() << '\n';
    out_.flush();
  } else if (step.end != game::GameEnd::None) {
    out_.flush();
  }
}

void Recorder::keyEvent(const headless::KeyEvent& event) {
  out_ << headless::keyEventStatement(event) << '\n';
}

void Recorder::skipped(const headless::ClockSkip& skip) {
  out_ << headless::clockSkipStatement(skip) << '\n';
}

void Recorder::finish(platform::Nanoseconds at) {
  out_ << "stop " << headless::formatMilliseconds(at) << '\n';
  out_.flush();
}

}  // namespace host::desktop
