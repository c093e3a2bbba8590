/*
 * Runs a game's cycle piece by piece and passes its key events, clock jumps and finished steps to
 * a recorder and a checkpoint writer, either of which may be null. A jump asked for through
 * requestSkip waits until advance stands between two steps. Jumping and stopping both need a step
 * that took time, which lastStepBegan_ tells.
 */
#include "host/desktop/live_session.h"

#include <algorithm>

namespace host::desktop {

LiveSession::LiveSession(run::RunState& run, Recorder* recorder, run::CheckpointWriter* checkpoints)
    : run_(run), recorder_(recorder), checkpoints_(checkpoints) {}

std::optional<run::KeyEvent> LiveSession::deliverKey(platform::Key key, run::KeyAction action,
                                                     platform::Nanoseconds wanted) {
  const std::optional<run::KeyEvent> event =
      run_.input.deliver(run_.machine.keyboard(), key, action, wanted);
  if (event) record(*event);
  return event;
}

void LiveSession::releaseHeldKeys(platform::Nanoseconds wanted) {
  for (const run::KeyEvent& event : run_.input.releaseHeld(run_.machine.keyboard(), wanted))
    record(event);
}

void LiveSession::record(const run::KeyEvent& event) {
  if (recorder_ != nullptr) recorder_->keyEvent(event);
}

// Requests made before the next jump merge into the furthest one; 0 stands for none.
void LiveSession::requestSkip(platform::Nanoseconds to) { skipTo_ = std::max(skipTo_, to); }

void LiveSession::skipIfAsked() {
  platform::Machine& machine = run_.machine;
  // After a step that took no time (game end) the place between steps
  // shares its time with the one before: the jump waits for the next.
  if (skipTo_ == 0 || machine.now() == lastStepBegan_) return;
  const run::ClockSkip skip{machine.now(), skipTo_};
  skipTo_ = 0;
  // The machine may have reached the target by itself meanwhile; the request is then dropped and
  // nothing is recorded.
  if (skip.to <= skip.at) return;
  machine.clock().skipTo(skip.to);
  if (recorder_ != nullptr) recorder_->skipped(skip);
}

std::optional<cycle::Step> LiveSession::advance() {
  if (!run_.cycle.inPause()) {
    skipIfAsked();
    // Noted after the jump, so that the time jumped over does not make a step that took none look
    // as if it had.
    lastStepBegan_ = run_.machine.now();
  }
  run_.input.goneOnFrom(run_.machine.now());
  const std::optional<cycle::Step> step = run_.cycle.advance(run_.record, run_.machine);
  if (step) stepped(*step);
  return step;
}

cycle::Step LiveSession::step() {
  for (;;) {
    // An empty result means the step has not finished, so it is continued until it has.
    if (const std::optional<cycle::Step> step = advance()) return *step;
  }
}

bool LiveSession::mayStopHere() const {
  return !run_.cycle.inPause() && run_.machine.now() != lastStepBegan_;
}

void LiveSession::stepped(const cycle::Step& step) {
  if (recorder_ != nullptr) recorder_->stepped(step, run_.machine);
  if (checkpoints_ != nullptr) checkpoints_->observe(step, run_.record, run_.machine);
}

void LiveSession::finish() {
  if (recorder_ != nullptr) recorder_->finish(run_.machine.now());
  if (checkpoints_ != nullptr) checkpoints_->finish(run_.record, run_.machine, run_.cycle.ended());
}

}  // namespace host::desktop
