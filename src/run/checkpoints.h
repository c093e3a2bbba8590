#pragma once
// Checkpoints of a run: one JSON line at every game end and one when the run
// is over, each with the record and a hash of the screen, so that two runs of
// the same replay (the desktop game that recorded it and the simulator, or
// two builds) can be compared line by line with a plain diff:
//
//   {"game":1,"t":5234.5,"end":"wall","record":{...},"screen":"9f0c5a1e77d2b348"}
//
// "game" counts game set-ups from 1 (0 before the first game), "t" is the
// virtual time in milliseconds, "end" is how the game ended ("esc", "trail",
// "wall") or, on the last line, how the run did: "exit" when the program
// ended, "stop" when the run was stopped while it still ran.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "game/record.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "run/script_run.h"

namespace run {

// A 64-bit FNV-1a hash of everything the screen holds (mode, pixels, both
// text grids, cursor, text colour), as 16 lower-case hexadecimal digits.
std::string screenHash(const platform::Screen& screen);

// One checkpoint line as JSON.
nlohmann::ordered_json checkpointLine(std::uint64_t game, platform::Nanoseconds time,
                                      std::string_view end, const game::Record& record,
                                      const platform::Screen& screen);

// Writes a checkpoint line at every game end, flushed at once, and the last
// one when told that the run is over.
class CheckpointWriter : public StepObserver {
 public:
  explicit CheckpointWriter(std::ostream& out) : out_(out) {}
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;
  // The last line: the run is over, the program having ended or not.
  void finish(const game::Record& record, const platform::Machine& machine, bool programEnded);

 private:
  void write(std::string_view end, const game::Record& record, const platform::Machine& machine);

  std::ostream& out_;
  std::uint64_t game_ = 0;
};

}  // namespace run
