#include "host/desktop/live_session.h"

#include <algorithm>

namespace host::desktop {

LiveSession::LiveSession(cycle::Cycle& cycle, game::Record& record, platform::Machine& machine,
                         Recorder* recorder, run::CheckpointWriter* checkpoints)
    : cycle_(cycle),
      record_(record),
      machine_(machine),
      recorder_(recorder),
      checkpoints_(checkpoints) {}

std::optional<run::KeyEvent> LiveSession::deliverKey(platform::Key key, run::KeyAction action,
                                                     platform::Nanoseconds wanted) {
  const std::optional<run::KeyEvent> event =
      input_.deliver(machine_.keyboard(), key, action, wanted);
  if (event) record(*event);
  return event;
}

void LiveSession::releaseHeldKeys(platform::Nanoseconds wanted) {
  for (const run::KeyEvent& event : input_.releaseHeld(machine_.keyboard(), wanted)) record(event);
}

void LiveSession::record(const run::KeyEvent& event) {
  if (recorder_ != nullptr) recorder_->keyEvent(event);
}

void LiveSession::requestSkip(platform::Nanoseconds to) { skipTo_ = std::max(skipTo_, to); }

void LiveSession::skipIfAsked() {
  platform::Machine& machine = machine_;
  // After a step that took no time (game end) the place between steps
  // shares its time with the one before: the jump waits for the next.
  if (skipTo_ == 0 || machine.now() == lastStepBegan_) return;
  const run::ClockSkip skip{machine.now(), skipTo_};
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
  input_.goneOnFrom(machine_.now());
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
