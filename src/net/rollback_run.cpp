/*
 * Advances the game place by place and keeps saves in time order, so that a key event come late
 * can be met by restoring an earlier save and running on. Going back comes first, then queue, then
 * running: a restore brings back the keyboard as it was saved, and queue refills it from the
 * merged events. Progress is saved and restored with the run, while markedUpTo_ and counts_ stay
 * outside the saves and outlast going back.
 */
#include "net/rollback_run.h"

#include <algorithm>

#include "run/checkpoints.h"
#include "run/run_hash.h"

namespace net {

namespace {

// The script holds no key events and the longest stop: keys come through queue, and runTo and
// runToStop decide where to halt.
run::Script gameOf(std::int64_t clock, std::uint32_t seed) {
  run::Script script;
  script.clock = clock;
  script.seed = seed;
  script.stop = run::longestRun;
  return script;
}

Nanoseconds nowOf(const run::ScriptRun::Saved& saved) { return saved.state.machine.now(); }

}  // namespace

void RollbackRun::StepWatch::observe(const cycle::Step& step, const game::Record&,
                                     const platform::Machine&) {
  if (step.ran == game::Routine::ALKU) ++progress_.games;
  if (step.end != game::GameEnd::None) progress_.ended = step.end;
}

RollbackRun::RollbackRun(std::int64_t clock, std::uint32_t seed, Nanoseconds saveEvery)
    : run_(gameOf(clock, seed)), saveEvery_(saveEvery) {
  run_.addObserver(watch_);
  // From here on saves_ is never empty: the searches backwards end at index 0, which forget is
  // never asked to drop.
  save();
}

bool RollbackRun::programEnded() const {
  return run_.cycle().ended() || run_.machine().programEnded();
}

void RollbackRun::queue(const std::vector<run::KeyEvent>& events) {
  platform::Keyboard& keyboard = run_.machine().keyboard();
  keyboard.dropQueuedEvents();
  const Nanoseconds delivered = keyboard.deliveredUpTo();
  // An event stamped exactly at the delivered time counts as delivered: with 50 delivered, events
  // at 40, 50 and 60 leave only the one at 60 to queue.
  const auto first = std::upper_bound(
      events.begin(), events.end(), delivered,
      [](Nanoseconds time, const run::KeyEvent& event) { return time < event.at; });
  for (auto event = first; event != events.end(); ++event) run::queueKeyEvent(keyboard, *event);
}

// A save that has delivered up to exactly `stamp` is too late, since queue would skip the event.
// With saves delivered up to 0, 16 and 32, a stamp of 16 goes back to the first.
void RollbackRun::goBackBefore(Nanoseconds stamp) {
  std::size_t save = saves_.size() - 1;
  while (save > 0 && saves_[save]->run.state.machine.keyboard().deliveredUpTo() >= stamp) --save;
  goBackTo(save);
}

void RollbackRun::goBackTo(std::size_t save) {
  const Save& target = *saves_[save];
  // The costs are counted before restore, which overwrites both the place and the clock they are
  // measured from.
  ++counts_.rollbacks;
  counts_.placesAgain += progress_.place - target.progress.place;
  counts_.virtualAgain += run_.machine().now() - nowOf(target.run);
  restore(target);
  // Later saves hold a course of the game that is now being replaced.
  forget(save + 1, saves_.size());
}

void RollbackRun::restore(const Save& save) {
  run_.restore(save.run);
  progress_ = save.progress;
  const std::uint64_t place = progress_.place;
  // A mark at the restored place itself stays: marks are noted before saving, so the saved
  // nextMark is already past it.
  std::erase_if(marks_, [place](const Mark& mark) { return mark.place > place; });
}

void RollbackRun::runTo(Nanoseconds to) {
  while (!programEnded() && run_.machine().now() < to) advanceOnePlace();
}

void RollbackRun::runToStop(Nanoseconds stop, const std::vector<run::KeyEvent>& events) {
  // A run still short of `stop` goes on from where it stands, so going back for late events must
  // be done before this call.
  if (run_.machine().now() >= stop) {
    std::size_t save = saves_.size() - 1;
    while (save > 0 && nowOf(saves_[save]->run) >= stop) --save;
    goBackTo(save);
  }
  queue(events);
  // The run goes no further back from here: it saves no more on its way,
  // however far it goes (a side that catches up with a session over).
  saveEvery_ = run::longestRun;
  const auto stopsHere = [this, stop] {
    // A place inside a pause is no stopping place, even past `stop`.
    if (run_.cycle().inPause()) return false;
    return programEnded() || run_.machine().now() >= stop;
  };
  while (!stopsHere()) advanceOnePlace();
}

// The order matters: `ended` is cleared before the step so that the watch can set it, the place is
// counted before marks use it, and the save comes last so that it holds the updated nextMark.
void RollbackRun::advanceOnePlace() {
  progress_.ended = game::GameEnd::None;
  run_.advance();
  ++progress_.place;
  noteMarks();
  saveIfDue();
}

void RollbackRun::noteMarks() {
  const Nanoseconds now = run_.machine().now();
  // Places run again after their marks were taken give no second mark, though nextMark below still
  // moves on.
  const bool fresh = progress_.place > markedUpTo_;
  const auto mark = [this, now](MarkKind kind, Nanoseconds at) {
    return Mark{kind, at, progress_.place, now, run::runHash(run_.state()), {}};
  };
  if (progress_.ended != game::GameEnd::None && fresh) {
    Mark end = mark(MarkKind::GameEnd, now);
    end.checkpoint = run::checkpointLine(progress_.games, now, game::gameEndName(progress_.ended),
                                         run_.record(), run_.machine().screen())
                         .dump();
    marks_.push_back(std::move(end));
  }
  if (now >= progress_.nextMark) {
    if (fresh) marks_.push_back(mark(MarkKind::Second, progress_.nextMark));
    // With nextMark at 2000 ms and now at 2300 ms, the mark is stamped 2000 and the next falls due
    // at 3000.
    progress_.nextMark = (now / markInterval + 1) * markInterval;
  }
}

void RollbackRun::saveIfDue() {
  if (run_.machine().now() < nowOf(saves_.back()->run) + saveEvery_) return;
  save();
}

void RollbackRun::save() {
  if (spares_.empty()) {
    saves_.push_back(std::make_unique<Save>(Save{run_.save(), progress_}));
    return;
  }
  saves_.push_back(std::move(spares_.back()));
  spares_.pop_back();
  run_.saveInto(saves_.back()->run);
  saves_.back()->progress = progress_;
}

void RollbackRun::forget(std::size_t first, std::size_t last) {
  // A few are enough to save into while the oldest are forgotten.
  constexpr std::size_t sparesKept = 4;
  for (std::size_t save = first; save < last && spares_.size() < sparesKept; ++save) {
    spares_.push_back(std::move(saves_[save]));
  }
  // The erase removes the emptied pointers and frees the saves that found no room among the
  // spares.
  saves_.erase(saves_.begin() + static_cast<std::ptrdiff_t>(first),
               saves_.begin() + static_cast<std::ptrdiff_t>(last));
}

std::vector<Mark> RollbackRun::takeMarksBefore(Nanoseconds confirmed) {
  const auto end = std::find_if(marks_.begin(), marks_.end(),
                                [confirmed](const Mark& mark) { return mark.now >= confirmed; });
  std::vector<Mark> taken(std::make_move_iterator(marks_.begin()), std::make_move_iterator(end));
  marks_.erase(marks_.begin(), end);
  // Marks of one place share one `now`, so they are taken together and the place alone tells what
  // was taken.
  if (!taken.empty()) markedUpTo_ = taken.back().place;
  return taken;
}

std::vector<Mark> RollbackRun::takeAllMarks() {
  std::vector<Mark> taken = std::move(marks_);
  marks_.clear();
  if (!taken.empty()) markedUpTo_ = taken.back().place;
  return taken;
}

std::string RollbackRun::lastCheckpoint() const {
  return run::checkpointLine(progress_.games, run_.machine().now(),
                             programEnded() ? "exit" : "stop", run_.record(),
                             run_.machine().screen())
      .dump();
}

void RollbackRun::forgetSavesBefore(Nanoseconds earliest) {
  std::size_t latestBefore = 0;
  // With saves at 0, 16, 32 and 48 and `earliest` 40, latestBefore ends at the save of 32, and
  // only that of 16 goes.
  for (std::size_t save = 1; save < saves_.size() && nowOf(saves_[save]->run) < earliest; ++save) {
    latestBefore = save;
  }
  if (latestBefore > 1) {
    forget(1, latestBefore);
  }
}

}  // namespace net
