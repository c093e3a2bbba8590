#pragma once
// A run of the game from a script, as the simulator, a replay in the window
// or the page and the tests make it: a machine switched on at the
// script's time of day, every scripted key event loaded into its keyboard up
// front, and the program cycle stepped until the program ends or the virtual
// time reaches the stop time; the script's skips move virtual time forward
// between two steps. Nothing here waits for real time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cycle/cycle.h"
#include "game/record.h"
#include "platform/machine.h"
#include "run/run_state.h"
#include "run/script.h"

namespace run {

// Sees every step of a run (the trace, tests).
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  // Called after every step, with the record and the machine as it left them.
  virtual void observe(const cycle::Step& step, const game::Record& record,
                       const platform::Machine& machine) = 0;
  // Called when a skip of the script has moved virtual time forward (to
  // the stop at the furthest: `skip.to` is where the clock went).
  virtual void skipped(const ClockSkip& /*skip*/) {}
};

// Without a stop statement a run ends this long after the last scripted key
// event (after program start when there is none), if the program still runs.
inline constexpr platform::Nanoseconds defaultRunOn = 60'000 * platform::nanosecondsPerMillisecond;

// The virtual time at which a run of the script stops.
platform::Nanoseconds stopTime(const Script& script);

// The longest run the simulator makes: 48 virtual hours, some minutes of
// real time. The time of day has gone round twice by then; a longer run
// shows nothing a shorter one cannot and would only keep the machine busy.
inline constexpr platform::Nanoseconds longestRun =
    48LL * 60 * 60 * 1000 * platform::nanosecondsPerMillisecond;

// Why a run of the script would go on for longer than longestRun, or
// nothing when it would not.
std::optional<std::string> overlongRun(const Script& script);

enum class Outcome { ProgramEnded, StopReached };

// How a run goes through a settings screen that stands quiet.
enum class QuietPasses {
  Stepped,  // every pass run, and every observer told of each
  Counted,  // alike passes counted at once (ScriptRun::repeatQuietPasses)
};

struct RunResult {
  Outcome outcome = Outcome::StopReached;
  int exitStatus = 0;  // the program's, once it has ended
  platform::Nanoseconds virtualTime = 0;
  std::uint64_t keyboardReads = 0;  // reads of the keyboard port
};

// The one-line summary of a run: "program ended, exit status 0, virtual time
// 1234.5 ms, 678 keyboard reads" or "stop time reached, virtual time ...".
std::string summaryLine(const RunResult& result);

class ScriptRun {
 public:
  // The run at one place: its whole state and how far the script's skips
  // have been made.
  struct Saved {
    RunState state;
    std::size_t nextSkip = 0;
  };

  // A machine at the script's time of day (12:00:00.00 when it gives none)
  // with the script's key events and port bytes queued; nothing runs yet.
  explicit ScriptRun(const Script& script);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The observer sees every step from now on; it must outlive the run.
  void addObserver(StepObserver& observer) { observers_.push_back(&observer); }

  // Steps the cycle until the program ends or, checked between steps, the
  // virtual time has reached the stop time. The script's seed replaces the
  // generator's state right after start-up. With quiet passes counted, an
  // idle settings screen costs one pass up to its next key, skip or stop,
  // and observers are told of the last pass of each such span only: the
  // same run, for observers that look at ticks, game ends or the screen.
  RunResult run(QuietPasses quiet = QuietPasses::Stepped);

  // Whether, between two steps, the program has ended or the virtual time
  // has reached the stop.
  bool finished() const;
  // Makes the skips that are due, if any, then runs one step of the cycle.
  void stepOnce();
  // The same, but on a quiet settings screen the passes alike up to the
  // next key, skip or stop are counted at once (repeatQuietPasses).
  void stepCountingQuietPasses();
  // The same, one place at a time: on to the cycle's next place (a routine's
  // pause, or the end of a step), for a host that runs at every place. The
  // skips are made, and observers told, only between two steps.
  void advance();
  // On a settings screen that stands quiet, runs the passes that start
  // before `until` (and before the stop and the script's next skip) as
  // advance() would, counting all but the first at once where they are
  // alike (run/quiet_pass.h); observers are told of the last only, so a run
  // traced step by step must not count them. Returns the time the last pass
  // began, or nothing when none ran.
  std::optional<platform::Nanoseconds> repeatQuietPasses(platform::Nanoseconds until);
  // The run as it stands, at any place, as one value.
  Saved save() const { return {*state_, nextSkip_}; }
  // The same into a save made before, whose room is used again.
  void saveInto(Saved& saved) const {
    saved.state = *state_;
    saved.nextSkip = nextSkip_;
  }
  // The run's whole state as it stands.
  const RunState& state() const { return *state_; }
  // Goes back (or on) to a place saved from a run of the same script; the
  // observers stay and see the steps from there.
  void restore(const Saved& saved);
  // How the run stands now.
  RunResult result() const;
  // The virtual time at which the run stops.
  platform::Nanoseconds stop() const { return stop_; }

  const cycle::Cycle& cycle() const;
  const game::Record& record() const;
  const platform::Machine& machine() const;
  platform::Machine& machine();

 private:
  void skipIfDue();
  void stepped(const cycle::Step& step);

  Script script_;
  platform::Nanoseconds stop_;
  std::unique_ptr<RunState> state_;
  std::vector<StepObserver*> observers_;
  std::size_t nextSkip_ = 0;  // the first skip not made yet
};

}  // namespace run
