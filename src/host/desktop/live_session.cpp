#include "host/desktop/live_session.h"

#include <algorithm>

namespace host::desktop {

LiveSession::LiveSession(game::Cycle& cycle, Recorder* recorder,
                         headless::CheckpointWriter* checkpoints)
    : cycle_(cycle), recorder_(recorder), checkpoints_(checkpoints) {}

platform::Nanoseconds LiveSession::deliverKey(platform::Key key, bool pressed,
                                              platform::Nanoseconds stamp) {
  platform::Keyboard& keyboard = cycle_.machine().keyboard();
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
  platform::Machine& machine = cycle_.machine();
  // After a step that took no time (game end) the place between steps
  // shares its time with the one before: the jump waits for the next.
  if (skipTo_ == 0 || machine.now() == lastStepBegan_) return;
  const headless::ClockSkip skip{machine.now(), skipTo_};
  skipTo_ = 0;
  if (skip.to <= skip.at) return;
  machine.clock().skipTo(skip.to);
  if (recorder_ != nullptr) recorder_->skipped(skip);
}

game::Step LiveSession::step() {
  skipIfAsked();
  lastStepBegan_ = cycle_.machine().now();
  const game::Step step = cycle_.step();
  if (recorder_ != nullptr) recorder_->stepped(step, cycle_.machine());
  if (checkpoints_ != nullptr) checkpoints_->observe(step, cycle_.record(), cycle_.machine());
  return step;
}

void LiveSession::finish() {
  if (recorder_ != nullptr) recorder_->finish(cycle_.machine().now());
  if (checkpoints_ != nullptr)
    checkpoints_->finish(cycle_.record(), cycle_.machine(), cycle_.ended());
}

}  // namespace host::desktop
