#pragma once
// The desktop game's outputs, the replay and the checkpoints: found and
// checked before the window opens, opened only once it is (so that a run
// that cannot start touches no file), put in place of their targets
// together at the first moment both hold a whole file, then kept whole at
// every game end. A write that fails is told at once, in the window's title
// and on standard error, and the game plays on; a target is never replaced
// once an output has failed before taking its place.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "host/desktop/window.h"
#include "host/output/output.h"
#include "host/output/output_target.h"

namespace host::desktop {

class GameOutputs {
 public:
  // Opens the outputs of the targets found (none for nullopt); throws
  // output::OutputError when one cannot be opened.
  GameOutputs(std::optional<output::Target> replay, std::optional<output::Target> checkpoints,
              Window& window, std::ostream& err);

  // The streams to write to, nullptr for an output not asked for.
  std::ostream* replay() { return replay_ ? &replay_->stream() : nullptr; }
  std::ostream* checkpoints() { return checkpoints_ ? &checkpoints_->stream() : nullptr; }

  // The replay holds a whole script when followed by `ending`.
  void settleReplay(std::string_view ending);
  // A game has ended: the checkpoints written so far are a whole file.
  void gameEnded();
  // Tells the failures of writes made since the last look (the checkpoints
  // of an online game, written as the session goes).
  void tellFailures();
  // The run is over: both put in place; false when any write failed (and
  // was told).
  bool finish();
  // The first failure told, "" while none has been: for a title written
  // anew.
  const std::string& failure() const { return failure_; }

 private:
  // Writes what is held and `ending`, and makes it sure on disk.
  void keepWhole(output::Output& output, std::string_view ending);
  // Puts both outputs in place of their targets, once, when neither failed.
  void place();
  void tell(const std::string& message);

  std::unique_ptr<output::Output> replay_;
  std::unique_ptr<output::Output> checkpoints_;
  Window& window_;
  std::ostream& err_;
  bool placed_ = false;
  std::string failure_;
};

}  // namespace host::desktop
