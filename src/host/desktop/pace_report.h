#pragma once
// Figures for the desktop benchmark, gathered while the game runs: how late
// ticks start against the virtual schedule, how long a key press takes to
// reach the screen, and how long presenting a frame takes. Printed when the
// game ends. Online, where the session runs the game on to each frame's
// instant rather than tick by tick against the schedule, only a key's way
// to the screen and the frames are measured.

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// The median, 99th percentile and maximum of a set of durations.
struct Spread {
  std::size_t count = 0;
  Nanoseconds median = 0;
  Nanoseconds p99 = 0;
  Nanoseconds max = 0;
};

// The spread of `samples` (each percentile the sample at or above that
// share of them); all zero for none.
Spread spreadOf(std::vector<Nanoseconds> samples);

class PaceReport {
 public:
  // Online the ticks' starts are not measured, nor printed.
  explicit PaceReport(bool measuresTicks = true) : measuresTicks_(measuresTicks) {}

  // A tick is about to run: its start is measured at the host's next sync.
  void tickStarting() { tickPending_ = true; }
  // The host leaves a sync at the real instant `real`; the machine's virtual
  // time was due at `due`.
  void syncLeft(Nanoseconds real, Nanoseconds due);
  // A key press with this set-1 code arrived at the real instant `arrival`.
  void keyPressed(std::uint8_t code, Nanoseconds arrival);
  // A tick ran that sampled the scan code `sampled`; what it drew goes out
  // with the next frame. Presses of that code count as shown then.
  void tickEnded(int sampled);
  // A frame went to the display at `real`, presenting took `took`.
  void framePresented(Nanoseconds real, Nanoseconds took);

  // The figures, one line each.
  void print(std::ostream& out) const;

 private:
  struct Press {
    std::uint8_t code;
    Nanoseconds arrival;
    std::optional<Nanoseconds> sampled;  // real start of the tick that sampled it
  };

  bool measuresTicks_;
  bool tickPending_ = false;
  std::optional<Nanoseconds> tickStart_;  // none: tick starts are not measured
  std::vector<Nanoseconds> tickLateness_;
  std::vector<Press> unseen_;  // presses no tick has sampled yet
  std::vector<Press> drawn_;   // presses a tick has acted on, not yet shown
  std::vector<Nanoseconds> keyToScreen_;
  std::vector<Nanoseconds> sampledToScreen_;
  std::vector<Nanoseconds> presentTimes_;
};

}  // namespace host::desktop
