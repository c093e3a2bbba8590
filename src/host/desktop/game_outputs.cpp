#include "host/desktop/game_outputs.h"

#include <vector>

#include "host/output/output_error.h"
#include "host/output/placement.h"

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

void GameOutputs::tell(const std::string& message) {
  err_ << "kiemura: " << message << '\n' << std::flush;
  if (failure_.empty()) failure_ = message;
  window_.setTitle("Kiemura: " + message);
}

void GameOutputs::tellFailures() {
  for (output::Output* output : {replay_.get(), checkpoints_.get()}) {
    if (output == nullptr) continue;
    if (const std::string message = output->untoldFailure(); !message.empty()) tell(message);
  }
}

void GameOutputs::keepWhole(output::Output& output, std::string_view ending) {
  // A failure of a write made since the last settling (a flushed line).
  tellFailures();
  if (!output.failure().empty()) return;
  // Before the targets are replaced, an output that failed has made the
  // other one pointless: it never takes its place.
  if (!placed_ && !failure_.empty()) return;
  try {
    output.finish(ending);
  } catch (const output::OutputError& error) {
    tell(error.what());
  }
}

void GameOutputs::place() {
  if (placed_ || !failure_.empty()) return;
  std::vector<output::Output*> outputs;
  for (output::Output* output : {replay_.get(), checkpoints_.get()}) {
    if (output != nullptr) outputs.push_back(output);
  }
  try {
    output::placeAll(outputs);
    placed_ = true;
  } catch (const output::OutputError& error) {
    tell(error.what());
  }
}

void GameOutputs::settleReplay(std::string_view ending) {
  if (!replay_) return;
  keepWhole(*replay_, ending);
  // The checkpoints hold a whole file only from the first game end on.
  if (!checkpoints_) place();
}

void GameOutputs::gameEnded() {
  if (checkpoints_) keepWhole(*checkpoints_, {});
  place();
}

bool GameOutputs::finish() {
  settleReplay({});
  gameEnded();
  return failure_.empty();
}

}  // namespace host::desktop
