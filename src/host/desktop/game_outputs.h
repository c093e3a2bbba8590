#pragma once
// The desktop game's outputs, the replay and the checkpoints: found and
// checked before the window opens, opened only once it is (so that a run
// that cannot start touches no file), and each put in place of its target
// at the first moment it holds a whole file, then kept whole at every game
// end. A write that fails is told at once, in the window's title and on
// standard error, and the game plays on.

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
  // The run is over: both put in place; false when any write failed (and
  // was told).
  bool finish();

 private:
  void publish(output::Output& output, std::string_view ending);

  std::unique_ptr<output::Output> replay_;
  std::unique_ptr<output::Output> checkpoints_;
  Window& window_;
  std::ostream& err_;
  bool failed_ = false;
};

}  // namespace host::desktop
