#pragma once
// How far a long run has come, on a terminal: a line that appears once the
// run has taken a few seconds of real time, is redrawn in place a few times
// a second and is erased when the run ends, so that a finished run leaves
// nothing behind on the screen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "platform/virtual_clock.h"

namespace host::headless {

// The line for a run at virtual time `now` of `stop`: "virtual time
// 0:20:00 of 48:00:00 (0.7%)".
std::string progressText(platform::Nanoseconds now, platform::Nanoseconds stop);

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Real time a run may take before its progress shows, and between two
  // redraws.
  static constexpr std::chrono::milliseconds quietFor{3000};
  static constexpr std::chrono::milliseconds redrawEvery{250};

  // Draws on `out`, each line after `label` ("kiemura-sim: "), for a run
  // that ends at `stop`; `clock` tells real time.
  ProgressLine(std::ostream& out, std::string label, platform::Nanoseconds stop,
               Clock clock = std::chrono::steady_clock::now);

  // The run has reached virtual time `now`. Real time is looked at only
  // every few calls: a step of the program takes far less than a clock read.
  void update(platform::Nanoseconds now);
  // Erases the line if it was drawn.
  void finish();

 private:
  static constexpr std::uint32_t callsPerClockRead = 256;

  std::ostream& out_;
  std::string label_;
  platform::Nanoseconds stop_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point nextDraw_;
  std::uint32_t calls_ = 0;
  bool drawn_ = false;
};

}  // namespace host::headless
