#pragma once
// The trace of a run: one JSON object a line for every tick of every game,
// written when the tick has run, with the game's number, the tick's number in
// its game, the virtual time and the values that steer and pace play.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>

#include "run/script_run.h"

namespace run {

// The trace line of one tick: "game", "tick", "t" (milliseconds since
// program start at the end of the tick), the tick's record values from "B!"
// to "N32!", and "end" ("esc", "trail", "wall" or null).
nlohmann::ordered_json traceLine(std::uint64_t game, std::uint64_t tick, platform::Nanoseconds time,
                                 const game::Record& record, game::GameEnd end);

// Writes the trace line of every tick to a stream, counting games by their
// set-up (ALKU) and ticks within each game.
class TraceWriter : public StepObserver {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;

 private:
  std::ostream& out_;
  std::uint64_t game_ = 0;
  std::uint64_t tick_ = 0;
};

}  // namespace run
