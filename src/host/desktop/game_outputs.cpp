#include "host/desktop/game_outputs.h"

#include "host/output/output_error.h"

namespace host::desktop {
namespace {

// Written as the game goes, the outputs are kept in memory only between two
// settlings, so that what stands on disk is always whole.
constexpr std::size_t heldUntilSettled = 0;

std::unique_ptr<output::Output> openOutput(std::optional<output::Target> target) {
  if (!target) return nullptr;
  return std::make_unique<output::Output>(std::move(*target), heldUntilSettled);
}

}  // namespace

GameOutputs::GameOutputs(std::optional<output::Target> replay,
                         std::optional<output::Target> checkpoints, Window& window,
                         std::ostream& err)
    : replay_(openOutput(std::move(replay))),
      checkpoints_(openOutput(std::move(checkpoints))),
      window_(window),
      err_(err) {}

void GameOutputs::publish(output::Output& output, std::string_view ending) {
  if (!output.failure().empty()) return;  // told when it failed
  try {
    output.publish(ending);
  } catch (const output::OutputError& error) {
    failed_ = true;
    err_ << "kiemura: " << error.what() << '\n' << std::flush;
    window_.setTitle(std::string("Kiemura: ") + error.what());
  }
}

void GameOutputs::settleReplay(std::string_view ending) {
  if (replay_) publish(*replay_, ending);
}

void GameOutputs::gameEnded() {
  if (checkpoints_) publish(*checkpoints_, {});
}

bool GameOutputs::finish() {
  settleReplay({});
  gameEnded();
  return !failed_;
}

}  // namespace host::desktop
