/*
 * Draws a progress line that overwrites itself: update() counts calls, reads the clock on every
 * 256th and redraws when nextDraw_ has come, and finish() erases what was drawn.
 */
#include "host/headless/progress_line.h"

#include <cstdio>

namespace host::headless {

namespace {

// Moves to the start of the line and clears it.
constexpr const char* clearLine = "\r\x1b[K";

// Whole virtual seconds as H:MM:SS.
std::string clockText(platform::Nanoseconds time) {
  // Whole seconds, the fraction dropped: 3725 gives 1 hour, 62 % 60 = 2 minutes and 5 seconds,
  // "1:02:05".
  const long long seconds = time / (1000 * platform::nanosecondsPerMillisecond);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace

std::string progressText(platform::Nanoseconds now, platform::Nanoseconds stop) {
  // A stop of zero or less shows 0.0% instead of dividing by it.
  const double share = stop > 0 ? 100.0 * static_cast<double>(now) / static_cast<double>(stop) : 0;
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.1f%%", share);
  return "virtual time " + clockText(now) + " of " + clockText(stop) + " (" + percent + ")";
}

ProgressLine::ProgressLine(std::ostream& out, std::string label, platform::Nanoseconds stop,
                           Clock clock)
    : out_(out), label_(std::move(label)), stop_(stop), clock_(std::move(clock)) {
  start_ = clock_();
  nextDraw_ = start_ + quietFor;
}

void ProgressLine::update(platform::Nanoseconds now) {
  if (++calls_ < callsPerClockRead) return;
  calls_ = 0;
  const auto realNow = clock_();
  if (realNow < nextDraw_) return;
  out_ << clearLine << label_ << progressText(now, stop_) << std::flush;
  drawn_ = true;
  // Counted from this draw, so a late call is not followed by a burst of redraws.
  nextDraw_ = realNow + redrawEvery;
}

void ProgressLine::finish() {
  if (drawn_) out_ << clearLine << std::flush;
  drawn_ = false;
}

}  // namespace host::headless
