#include "host/desktop/live_session.h"

#include <algorithm>

namespace host::desktop {

LiveSession::LiveSession(cycle::Cycle& cycle, game::Record& record, platform::Machine& machine,
                         Recorder* recorder, headless::CheckpointWriter* checkpoints)
    : cycle_(cycle),
      record_(record),
      machine_(machine),
      recorder_(recorder),
      checkpoints_(checkpoints) {}

platform::Nanoseconds LiveSession::deliverKey(platform::Key key, bool pressed,
                                              platform::Nanoseconds stamp) {
  platform::Keyboard& keyboard = machine_.keyboard();
  // An event stamped at or before the keyboard's last delivery would count
  // at a later read than its stamp says; one before the latest event, after
  // it. Either way its stamp would not be the time it took effect.
  stamp = std::max({stamp, latestStamp_, keyboard.deliveredUpTo() + 1});
  latestStamp_ = stamp;
  if (pressed) {
    keyboard.press(key, stamp);
  } else {
    keyboard.release(key, stamp);
  }
  if (recorder_ != nullptr) {
    recorder_->keyEvent(
        {stamp, pressed ? headless::KeyAction::Press : headless::KeyAction::Release, key});
  }
  return stamp;
}

void LiveSession::requestSkip(platform::Nanoseconds to) { skipTo_ = std::max(skipTo_, to); }

void LiveSession::skipIfAsked() {
  platform::Machine& machine = machine_;
  // After a step that took no time (game end) the place between steps
  // shares its time with the one before: the jump waits for the next.
  if (skipTo_ == 0 || machine.now() == lastStepBegan_) return;
  const headless::ClockSkip skip{machine.now(), skipTo_};
  skipTo_ = 0;
  if (skip.to <= skip.at) return;
  machine.clock().skipTo(skip.to);
  if (recorder_ != nullptr) recorder_->skipped(skip);
}

std::optional<cycle::Step> LiveSession::advance() {
  if (!cycle_.inPause()) {
    skipIfAsked();
    lastStepBegan_ = machine_.now();
  }
  const std::optional<cycle::Step> step = cycle_.advance(record_, machine_);
  if (step) stepped(*step);
  return step;
}

cycle::Step LiveSession::step() {
  for (;;) {
    if (const std::optional<cycle::Step> step = advance()) return *step;
  }
}

bool LiveSession::mayStopHere() const {
  return !cycle_.inPause() && machine_.now() != lastStepBegan_;
}

void LiveSession::stepped(const cycle::Step& step) {
  if (recorder_ != nullptr) recorder_->stepped(step, machine_);
  if (checkpoints_ != nullptr) checkpoints_->observe(step, record_, machine_);
}

void LiveSession::finish() {
  if (recorder_ != nullptr) recorder_->finish(machine_.now());
  if (checkpoints_ != nullptr) checkpoints_->finish(record_, machine_, cycle_.ended());
}

}  // namespace host::desktop
