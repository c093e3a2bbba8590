/*
 * Drives a game's cycle for a host, feeding it keys and forward jumps of virtual time and telling
 * the log and the checkpoint writer, where given, what happened. advance() does the work: step()
 * loops on it, and repeatQuietPasses() runs one pass through it before counting the rest.
 * lastStepBegan_ ties these together, as comparing it with the clock tells whether the last step
 * took time.
 */
#include "run/live_run.h"

#include <algorithm>

#include "run/quiet_pass.h"

namespace run {

LiveRun::LiveRun(RunState& run, RunLog* log, CheckpointWriter* checkpoints)
    : run_(run), log_(log), checkpoints_(checkpoints) {}

std::optional<KeyEvent> LiveRun::deliverKey(platform::Key key, KeyAction action,
                                            platform::Nanoseconds wanted) {
  const std::optional<KeyEvent> event =
      run_.input.deliver(run_.machine.keyboard(), key, action, wanted);
  if (event) record(*event);
  return event;
}

void LiveRun::releaseHeldKeys(platform::Nanoseconds wanted) {
  for (const KeyEvent& event : run_.input.releaseHeld(run_.machine.keyboard(), wanted))
    record(event);
}

void LiveRun::record(const KeyEvent& event) {
  if (log_ != nullptr) log_->keyEvent(event);
}

// Of several requests before a jump the furthest wins: 500 and then 300 leaves 500.
void LiveRun::requestSkip(platform::Nanoseconds to) { skipTo_ = std::max(skipTo_, to); }

void LiveRun::skipIfAsked() {
  platform::Machine& machine = run_.machine;
  // After a step that took no time (game end) the place between steps
  // shares its time with the one before: the jump waits for the next.
  if (skipTo_ == 0 || machine.now() == lastStepBegan_) return;
  const ClockSkip skip{machine.now(), skipTo_};
  // Cleared before the test below, so a target the clock has already reached is dropped, not kept
  // for later.
  skipTo_ = 0;
  if (skip.to <= skip.at) return;
  machine.clock().skipTo(skip.to);
  if (log_ != nullptr) log_->skipped(skip);
}

std::optional<cycle::Step> LiveRun::advance() {
  if (!run_.cycle.inPause()) {
    // The jump must come before lastStepBegan_ is set: it is judged by the start of the previous
    // step, and the new step begins after it.
    skipIfAsked();
    lastStepBegan_ = run_.machine.now();
  }
  run_.input.goneOnFrom(run_.machine.now());
  const std::optional<cycle::Step> step = run_.cycle.advance(run_.record, run_.machine);
  if (step) stepped(*step);
  return step;
}

cycle::Step LiveRun::step() {
  for (;;) {
    if (const std::optional<cycle::Step> step = advance()) return *step;
  }
}

std::uint64_t LiveRun::repeatQuietPasses(platform::Nanoseconds until) {
  // A pending jump rules this out: advance() would make it, and its length would be measured as
  // part of the pass.
  const std::optional<QuietPass> quiet =
      skipTo_ == 0 ? QuietPass::before(run_, until) : std::nullopt;
  if (!quiet) return 0;
  const std::optional<cycle::Step> step = advance();
  const std::int64_t count = step ? quiet->repeatsAfter(run_, until) : 0;
  // Nothing to repeat, and advance() has already reported the one pass that ran.
  if (count == 0) return 1;
  const platform::Nanoseconds lastBegan = quiet->repeat(run_, count);
  run_.input.goneOnFrom(lastBegan);
  // The start of the last counted pass, not of the first, so that skipIfAsked() and mayStopHere()
  // judge as if each had run by itself.
  lastStepBegan_ = lastBegan;
  stepped(*step);
  return static_cast<std::uint64_t>(count) + 1;
}

bool LiveRun::mayStopHere() const {
  return !run_.cycle.inPause() && run_.machine.now() != lastStepBegan_;
}

void LiveRun::stepped(const cycle::Step& step) {
  if (log_ != nullptr) log_->stepped(step, run_.machine);
  if (checkpoints_ != nullptr) checkpoints_->observe(step, run_.record, run_.machine);
}

void LiveRun::finish() {
  if (log_ != nullptr) log_->finish(run_.machine.now());
  if (checkpoints_ != nullptr) checkpoints_->finish(run_.record, run_.machine, run_.cycle.ended());
}

}  // namespace run
