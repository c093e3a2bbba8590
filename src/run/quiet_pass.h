#pragma once
// Settings passes counted at once. On a settings screen with nothing to come
// of the keyboard before its next queued event, a pass that changed nothing
// but the time and the count of port reads leaves the run as it found it, so
// every pass after it is that pass again, up to the event: a host catching
// up a long idle wait runs one and counts the rest in one step.

#include <cstdint>
#include <optional>

#include "platform/screen.h"
#include "run/run_state.h"

namespace run {

class QuietPass {
 public:
  // The run as it stands before the next pass, if that is a settings pass
  // on a quiet keyboard and starts before `until`.
  static std::optional<QuietPass> before(const RunState& run, platform::Nanoseconds until);

  // After that pass ran: how many passes like it start before `until` and
  // read the port before the keyboard's next event; 0 when it changed
  // anything but the time and the count of reads, or left the screen.
  std::int64_t repeatsAfter(const RunState& run, platform::Nanoseconds until) const;
  // Moves the run on by `count` such passes (from repeatsAfter) at once, as
  // they would; returns the time the last of them began.
  platform::Nanoseconds repeat(RunState& run, std::int64_t count) const;

 private:
  explicit QuietPass(const RunState& run);

  game::Record record_;
  platform::Screen screen_;
  platform::Nanoseconds began_;
  std::uint64_t reads_;
  std::uint32_t random_;
  std::uint64_t busyWaits_;
};

}  // namespace run
