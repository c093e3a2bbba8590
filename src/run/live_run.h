#pragma once
// A game played live: the program cycle with what a live host feeds it, in
// the one form that a replay reproduces exactly.
//
// - A key event takes effect at exactly its stamp (run/key_input.h).
// - Virtual time jumps forward only between two steps of the cycle, and only
//   after a step that took time, so that the virtual time of the jump names
//   the place between steps where it was made.
//
// Each is written to the host's log, if there is one; the checkpoint writer,
// if there is one, sees every step. The desktop game plays on one; a peer
// over the network or the page can play on one the same way.

#include <optional>

#include "cycle/cycle.h"
#include "run/checkpoints.h"
#include "run/key_input.h"
#include "run/run_log.h"
#include "run/run_state.h"

namespace run {

class LiveRun {
 public:
  // A live run over the run's state; the log and the checkpoint writer may be
  // nullptr. All must outlive the live run.
  LiveRun(RunState& run, RunLog* log, CheckpointWriter* checkpoints);

  // A key of the host went down or up, wanted at `wanted`; the event as the
  // keyboard got it and the log has it, or nothing when it changes
  // nothing (KeyInput).
  std::optional<KeyEvent> deliverKey(platform::Key key, KeyAction action,
                                     platform::Nanoseconds wanted);
  // Every key down goes up at `wanted` (the host lost the keyboard).
  void releaseHeldKeys(platform::Nanoseconds wanted);
  // The key events that come next were taken at once.
  void newBatch() { run_.input.newBatch(); }
  // Asks for virtual time to jump forward to `to` at the next place between
  // two steps where it may.
  void requestSkip(platform::Nanoseconds to);

  // Makes the jump asked for if it may be made here, then runs on to the
  // cycle's next place; returns the step when a routine ended there.
  std::optional<cycle::Step> advance();
  // Runs the next step whole.
  cycle::Step step();
  // On a settings screen that stands quiet, runs the passes that start
  // before `until` as advance() would run them one by one, counting all but
  // the first at once where they are alike (run/quiet_pass.h); the log and
  // the checkpoint writer are told of the last. An idle host catches up a
  // long sleep this way. Returns the passes run.
  std::uint64_t repeatQuietPasses(platform::Nanoseconds until);
  // Whether the run may stop here: between two steps, after a step that
  // took time, where a replay's stop time finds it.
  bool mayStopHere() const;
  // The run is over: the log's end and the last checkpoint.
  void finish();

 private:
  void skipIfAsked();
  void stepped(const cycle::Step& step);
  void record(const KeyEvent& event);

  RunState& run_;
  RunLog* log_;
  CheckpointWriter* checkpoints_;
  platform::Nanoseconds skipTo_ = 0;  // 0: no jump asked for
  platform::Nanoseconds lastStepBegan_ = -1;
};

}  // namespace run
