/*
 * Decides whether settings passes can be counted instead of run, and counts them. The order is
 * fixed: before() takes a snapshot, the caller runs one pass, repeatsAfter() compares the run with
 * the snapshot, and repeat() multiplies what that pass cost in time and port reads.
 */
#include "run/quiet_pass.h"

#include <algorithm>
#include <limits>

namespace run {

namespace {

bool onSettingsPass(const RunState& run) {
  return run.cycle.next() == game::Routine::SettingsPass && !run.cycle.inPause();
}

}  // namespace

QuietPass::QuietPass(const RunState& run)
    : record_(run.record),
      screen_(run.machine.screen()),
      began_(run.machine.now()),
      reads_(run.machine.keyboard().portReads()),
      random_(run.machine.randomGenerator().state()),
      busyWaits_(run.machine.busyWaitPasses()) {}

std::optional<QuietPass> QuietPass::before(const RunState& run, platform::Nanoseconds until) {
  const platform::Nanoseconds now = run.machine.now();
  if (!onSettingsPass(run) || now >= until || run.machine.keyboard().quietUntil() <= now) {
    return std::nullopt;
  }
  return QuietPass(run);
}

// The count is a division rounded up, since a pass that starts before `until` counts even if it
// ends after it. With passes of 10 and `until` 25 away, three start, at 0, 10 and 20. An event 20
// away lowers that to (20 - 1) / 10 = 1, as the second pass would end right on the event.
std::int64_t QuietPass::repeatsAfter(const RunState& run, platform::Nanoseconds until) const {
  const platform::Machine& machine = run.machine;
  const bool alike = onSettingsPass(run) && run.record == record_ && machine.screen() == screen_ &&
                     machine.randomGenerator().state() == random_ &&
                     machine.busyWaitPasses() == busyWaits_;
  const platform::Nanoseconds now = machine.now();
  const platform::Nanoseconds pass = now - began_;
  if (!alike || pass <= 0 || now >= until) return 0;
  // Each ends before the next event, so its reads all come before it.
  std::int64_t count = (until - now + pass - 1) / pass;
  const platform::Nanoseconds next = machine.keyboard().quietUntil();
  if (next != std::numeric_limits<platform::Nanoseconds>::max()) {
    count = std::min(count, (next - now - 1) / pass);
  }
  return std::max<std::int64_t>(count, 0);
}

// Must follow repeatsAfter() with nothing run in between, because the pass length and its reads
// are again measured from the snapshot to now. With a pass of 10 and a count of 3 the clock moves
// on by 30, and the last pass began at now + 20.
platform::Nanoseconds QuietPass::repeat(RunState& run, std::int64_t count) const {
  platform::Machine& machine = run.machine;
  const platform::Nanoseconds now = machine.now();
  const platform::Nanoseconds pass = now - began_;
  platform::Keyboard& keyboard = machine.keyboard();
  machine.clock().charge(count * pass);
  keyboard.repeatQuietReads(static_cast<std::uint64_t>(count) * (keyboard.portReads() - reads_),
                            count * pass);
  return now + (count - 1) * pass;
}

}  // namespace run
