/*
 * Carries out a script as a run: the constructor queues its key events and port bytes in the
 * machine, then the program cycle is stepped until the program ends or virtual time reaches the
 * stop. Control passes from run() through one of the stepping methods to the cycle, and a
 * completed step comes back through stepped(), which tells the observers. Due skips are made only
 * between steps, before the cycle moves on. What changes as the run goes lies in the run state and
 * the index of the next skip, so those two together are what a save holds.
 */
#include "run/script_run.h"

#include <algorithm>

#include "run/milliseconds.h"
#include "run/quiet_pass.h"

namespace run {

platform::Nanoseconds stopTime(const Script& script) {
  if (script.stop) return *script.stop;
  // Events are in time order, so the last one is the latest: a last key at 5000 ms gives a stop at
  // 65000 ms, no keys at all 60000 ms.
  const platform::Nanoseconds last = script.keyEvents.empty() ? 0 : script.keyEvents.back().at;
  return last + defaultRunOn;
}

// A stop at exactly 172800000 ms still passes. The "48 virtual hours" and "60 s" in the messages
// are plain text and must change together with longestRun and defaultRunOn.
std::optional<std::string> overlongRun(const Script& script) {
  const std::string bound =
      formatMilliseconds(longestRun) + " ms (48 virtual hours), the longest run there is";
  const platform::Nanoseconds stop = stopTime(script);
  if (stop <= longestRun) return std::nullopt;
  if (script.stop) return "the stop time " + formatMilliseconds(stop) + " ms is beyond " + bound;
  return "the run would stop at " + formatMilliseconds(stop) +
         " ms, 60 s after the last key event, beyond " + bound + "; give it an earlier stop";
}

std::string summaryLine(const RunResult& result) {
  std::string line = result.outcome == Outcome::ProgramEnded
                         ? "program ended, exit status " + std::to_string(result.exitStatus) + ", "
                         : std::string("stop time reached, ");
  return line + "virtual time " + formatMilliseconds(result.virtualTime) + " ms, " +
         std::to_string(result.keyboardReads) + " keyboard reads";
}

ScriptRun::ScriptRun(const Script& script)
    : script_(script),
      stop_(stopTime(script)),
      state_(std::make_unique<RunState>(script.clock.value_or(platform::noonHundredths))) {
  // The machine delivers the queued events itself as its virtual time
  // passes: a script's run needs nothing fed in at the cycle's places.
  platform::Machine& machine = state_->machine;
  for (const KeyEvent& event : script_.keyEvents) queueKeyEvent(machine.keyboard(), event);
  for (const PortByteOnRead& portByte : script_.portBytes) {
    machine.keyboard().setPortByteOnRead(portByte.read, portByte.byte);
  }
}

ScriptRun::~ScriptRun() = default;

const cycle::Cycle& ScriptRun::cycle() const { return state_->cycle; }
const game::Record& ScriptRun::record() const { return state_->record; }
const platform::Machine& ScriptRun::machine() const { return state_->machine; }
platform::Machine& ScriptRun::machine() { return state_->machine; }

// The skip index goes back with the clock, so a skip made after the save is made again. The script
// and the stop stay as they are.
void ScriptRun::restore(const Saved& saved) {
  *state_ = saved.state;
  nextSkip_ = saved.nextSkip;
}

void ScriptRun::skipIfDue() {
  platform::Machine& machine = state_->machine;
  // The time is read again on each round, so one jump can make the next skip due: after 3000 to
  // 3400, a skip at 3200 follows at once.
  while (nextSkip_ < script_.skips.size() && machine.now() >= script_.skips[nextSkip_].at) {
    // A jump goes no further than the run's stop: nothing beyond it is run,
    // and a script's time cannot run away past its own end (nor, as the
    // stop is at most 48 virtual hours in the simulator, past that).
    const ClockSkip& given = script_.skips[nextSkip_++];
    const ClockSkip skip{given.at, std::min(given.to, stop_)};
    machine.clock().skipTo(skip.to);
    for (StepObserver* observer : observers_) observer->skipped(skip);
  }
}

void ScriptRun::stepOnce() {
  if (!state_->cycle.inPause()) skipIfDue();
  stepped(state_->cycle.step(state_->record, state_->machine));
}

void ScriptRun::advance() {
  if (!state_->cycle.inPause()) skipIfDue();
  if (const std::optional<cycle::Step> step =
          state_->cycle.advance(state_->record, state_->machine)) {
    stepped(*step);
  }
}

std::optional<platform::Nanoseconds> ScriptRun::repeatQuietPasses(platform::Nanoseconds until) {
  // A skip is made between two steps once the time has reached it: the
  // passes that start before it are the ones that run first.
  until = std::min(until, stop_);
  // With `until` at 5000 ms, the stop at 60000 and the next skip at 3000, the limit is 3000.
  if (nextSkip_ < script_.skips.size()) until = std::min(until, script_.skips[nextSkip_].at);
  const std::optional<QuietPass> quiet = QuietPass::before(*state_, until);
  if (!quiet) return std::nullopt;
  // Read before the pass moves the clock; it is the answer when nothing is repeated.
  const platform::Nanoseconds began = state_->machine.now();
  const std::optional<cycle::Step> step = state_->cycle.advance(state_->record, state_->machine);
  // The pass halted in a pause: no step is complete, so observers hear nothing yet.
  if (!step) return began;
  const std::int64_t count = quiet->repeatsAfter(*state_, until);
  const platform::Nanoseconds lastBegan = count > 0 ? quiet->repeat(*state_, count) : began;
  stepped(*step);
  return lastBegan;
}

void ScriptRun::stepped(const cycle::Step& step) {
  // Seeded before the observers are told, so they already see the script's generator state at the
  // start-up step.
  if (step.ran == game::Routine::StartUp && script_.seed) {
    state_->machine.randomGenerator().seed(*script_.seed);
  }
  for (StepObserver* observer : observers_) {
    observer->observe(step, state_->record, state_->machine);
  }
}

bool ScriptRun::finished() const {
  // A stop reached inside a pause takes effect only once that step is complete, so the final time
  // can lie past the stop.
  if (state_->cycle.inPause()) return false;
  return state_->cycle.ended() || state_->machine.programEnded() || state_->machine.now() >= stop_;
}

void ScriptRun::stepCountingQuietPasses() {
  // Nothing returned means no pass ran, so the ordinary step makes the progress and any due skip.
  if (!repeatQuietPasses(stop_)) stepOnce();
}

RunResult ScriptRun::run(QuietPasses quiet) {
  if (quiet == QuietPasses::Counted) {
    while (!finished()) stepCountingQuietPasses();
  } else {
    while (!finished()) stepOnce();
  }
  return result();
}

RunResult ScriptRun::result() const {
  const platform::Machine& machine = state_->machine;
  RunResult result;
  const bool ended = state_->cycle.ended() || machine.programEnded();
  // A run still under way also reads as StopReached.
  result.outcome = ended ? Outcome::ProgramEnded : Outcome::StopReached;
  result.exitStatus = machine.exitStatus();
  result.virtualTime = machine.now();
  result.keyboardReads = machine.keyboard().portReads();
  return result;
}

}  // namespace run
