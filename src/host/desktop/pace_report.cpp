/*
 * Turns a stream of host events into latency samples and prints their spread. A press waits in
 * `unseen_` until `tickEnded` reports its code, moves to `drawn_` with that tick's start, and
 * becomes samples at the next `framePresented`. For that start to be the right one, `tickStarting`
 * and then `syncLeft` have to come before the tick's `tickEnded`.
 */
#include "host/desktop/pace_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace host::desktop {
namespace {

// Presses that no tick has sampled for this long are forgotten (the game
// was not playing, or another key came first).
constexpr Nanoseconds forgetUnseenAfter = 1'000'000'000;

std::string milliseconds(Nanoseconds ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e6);
  return text;
}

void printSpread(std::ostream& out, const char* what, const std::vector<Nanoseconds>& samples) {
  const Spread s = spreadOf(samples);
  out << what << ": " << s.count << " samples, median " << milliseconds(s.median) << " ms, p99 "
      << milliseconds(s.p99) << " ms, max " << milliseconds(s.max) << " ms\n";
}

}  // namespace

Spread spreadOf(std::vector<Nanoseconds> samples) {
  if (samples.empty()) return {};
  std::ranges::sort(samples);
  const std::size_t n = samples.size();
  // Takes the sample at index n * percent / 100 without interpolating: of 4 samples the median is
  // the third smallest, and up to 100 samples the p99 equals the maximum.
  const auto at = [&](std::size_t percent) { return samples[std::min(n - 1, n * percent / 100)]; };
  return {n, at(50), at(99), samples.back()};
}

void PaceReport::syncLeft(Nanoseconds real, Nanoseconds due) {
  // Only the first sync after `tickStarting` marks the start; later syncs within the same tick
  // must not overwrite it.
  if (!tickPending_) return;
  tickPending_ = false;
  tickStart_ = real;
  tickLateness_.push_back(real - due);
}

void PaceReport::keyPressed(std::uint8_t code, Nanoseconds arrival) {
  std::erase_if(unseen_, [&](const Press& p) { return arrival - p.arrival > forgetUnseenAfter; });
  unseen_.push_back({code, arrival, std::nullopt});
}

void PaceReport::tickEnded(int sampled) {
  for (auto p = unseen_.begin(); p != unseen_.end();) {
    if (p->code == sampled) {
      drawn_.push_back({p->code, p->arrival, tickStart_});
      p = unseen_.erase(p);
    } else {
      ++p;
    }
  }
}

void PaceReport::framePresented(Nanoseconds real, Nanoseconds took) {
  presentTimes_.push_back(took);
  for (const Press& p : drawn_) {
    keyToScreen_.push_back(real - p.arrival);
    // Absent when no tick start was ever recorded, so this list can be shorter than
    // `keyToScreen_`.
    if (p.sampled) sampledToScreen_.push_back(real - *p.sampled);
  }
  drawn_.clear();
}

void PaceReport::print(std::ostream& out) const {
  if (measuresTicks_) printSpread(out, "tick start lateness", tickLateness_);
  printSpread(out, "key press to screen", keyToScreen_);
  if (measuresTicks_) printSpread(out, "sampling tick's start to screen", sampledToScreen_);
  printSpread(out, "frame present", presentTimes_);
}

}  // namespace host::desktop
