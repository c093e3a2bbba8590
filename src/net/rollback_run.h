#pragma once
// The run of an online game, which may have to go back: the game run place
// by place as a live host runs it, with the keyboard fed from the merged key
// events, and the run saved at places every so often in virtual time
// (saveInterval unless told).
// When an event turns up for a time the run has passed, the run goes back to
// the latest save that had not yet delivered it and runs on again from
// there, headless, with the event in place.
//
// The keyboard always holds exactly the events a run of the merged script
// would have queued by then: every event stamped after what the keyboard
// has delivered, in order. A run that goes back and on thus plays the game
// that the replay of the merged events plays.
//
// Along the way it notes marks: a hash of the run at the first place at or
// after every whole virtual second, and at every game end also the
// checkpoint line. A mark holds once every event up to its time is known
// (the time is confirmed); until then going back forgets it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/messages.h"
#include "run/key_event.h"
#include "run/script_run.h"

namespace net {

inline constexpr Nanoseconds saveInterval = 16 * platform::nanosecondsPerMillisecond;
inline constexpr Nanoseconds markInterval = 1000 * platform::nanosecondsPerMillisecond;

struct Mark {
  MarkKind kind = MarkKind::Second;
  Nanoseconds at = 0;       // the whole second, or the time of the game end
  std::uint64_t place = 0;  // the place of the run it was taken at, from 1
  Nanoseconds now = 0;      // the virtual time there
  std::uint64_t hash = 0;
  std::string checkpoint;  // a game end's checkpoint line, without newline
};

// What going back has cost so far.
struct RollbackCounts {
  std::uint64_t rollbacks = 0;
  std::uint64_t placesAgain = 0;  // places run a second time
  Nanoseconds virtualAgain = 0;   // virtual time run a second time
};

class RollbackRun {
 public:
  // A machine at the time of day `clock` whose generator holds `seed` after
  // start-up, with no key events yet, saved every `saveEvery` of virtual time.
  RollbackRun(std::int64_t clock, std::uint32_t seed, Nanoseconds saveEvery = saveInterval);

  const platform::Machine& machine() const { return run_.machine(); }
  const cycle::Cycle& cycle() const { return run_.cycle(); }
  const game::Record& record() const { return run_.record(); }
  // Everything stamped up to here has reached the keyboard.
  Nanoseconds delivered() const { return run_.machine().keyboard().deliveredUpTo(); }
  bool programEnded() const;

  // The keyboard's events still to come become those of `events` (all of
  // the merged script's, in order) stamped after what it has delivered.
  void queue(const std::vector<run::KeyEvent>& events);
  // Goes back to the latest save that has not delivered `stamp`.
  void goBackBefore(Nanoseconds stamp);
  // Runs place by place until virtual time reaches `to` or the program ends.
  void runTo(Nanoseconds to);
  // Puts the run where a run of the merged script `events` that stops at
  // `stop` stops: at the first place between two steps at or after `stop`,
  // or at the program's end. `events` holds none after `stop`. The run goes
  // back no more after it, and saves no more on the way.
  void runToStop(Nanoseconds stop, const std::vector<run::KeyEvent>& events);

  // The marks taken at places before `confirmed` (every event up to there
  // is known), in order; they are not given again.
  std::vector<Mark> takeMarksBefore(Nanoseconds confirmed);
  // Every mark taken so far, in order (the session is over).
  std::vector<Mark> takeAllMarks();
  // The checkpoint line of the end of the run where it stands: "exit" when
  // the program ended, else "stop".
  std::string lastCheckpoint() const;
  // Forgets the saves the run can no longer need to go back to: those before
  // the latest one before `earliest`. The save at program start stays.
  void forgetSavesBefore(Nanoseconds earliest);

  // `observer` sees every step from now on, those run again included.
  void watchSteps(run::StepObserver& observer) { run_.addObserver(observer); }

  // The place the run stands at, counted from program start.
  std::uint64_t place() const { return progress_.place; }
  const RollbackCounts& counts() const { return counts_; }

 private:
  // How far the run has come, beyond its state.
  struct Progress {
    std::uint64_t place = 0;
    Nanoseconds nextMark = markInterval;
    std::uint64_t games = 0;
    game::GameEnd ended = game::GameEnd::None;  // how the step just made ended a game
  };
  struct Save {
    run::ScriptRun::Saved run;
    Progress progress;
  };
  // Sees every step: counts game set-ups, notes game ends.
  class StepWatch : public run::StepObserver {
   public:
    explicit StepWatch(Progress& progress) : progress_(progress) {}
    void observe(const cycle::Step& step, const game::Record&, const platform::Machine&) override;

   private:
    Progress& progress_;
  };

  void advanceOnePlace();
  void noteMarks();
  void saveIfDue();
  void save();
  // Forgets the saves from `first` up to `last` (not included).
  void forget(std::size_t first, std::size_t last);
  void restore(const Save& save);
  void goBackTo(std::size_t save);

  run::ScriptRun run_;
  Nanoseconds saveEvery_;
  Progress progress_;
  StepWatch watch_{progress_};
  std::deque<std::unique_ptr<Save>> saves_;
  // Saves forgotten, kept for their room: a save is big and made sixty
  // times a second, and copying into one made before costs no allocation.
  std::vector<std::unique_ptr<Save>> spares_;
  std::vector<Mark> marks_;
  std::uint64_t markedUpTo_ = 0;  // marks up to this place have been taken
  RollbackCounts counts_;
};

}  // namespace net
