#include "host/desktop/desktop_game.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cycle/cycle.h"
#include "game/record.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/game_outputs.h"
#include "host/desktop/online_game.h"
#include "host/desktop/pace_report.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/recorder.h"
#include "host/desktop/stop_signals.h"
#include "host/output/output_error.h"
#include "host/output/output_set.h"
#include "host/output/temporaries.h"
#include "host/script_file.h"
#include "run/checkpoints.h"
#include "run/live_run.h"
#include "run/quoted_text.h"
#include "run/script.h"
#include "run/script_run.h"

namespace host::desktop {
namespace {

// A game at the keyboard and the gamepads (which ones play is said on
// `err`), recorded if asked; returns the program's exit status.
int playLive(Window& window, PaceReport* report, GameOutputs& outputs,
             run::CheckpointWriter* checkpoints, std::ostream& err) {
  // The PC is switched on now: its clock starts at the local time of day and
  // its virtual time 0 is this instant.
  const std::int64_t startHundredths = localTimeOfDayHundredths();
  std::optional<Recorder> recorder;
  if (outputs.replay() != nullptr) {
    recorder.emplace(*outputs.replay(), startHundredths,
                     [&outputs](std::string_view ending) { outputs.settleReplay(ending); });
  }
  const auto state = std::make_unique<run::RunState>(startHundredths);
  const cycle::Cycle& cycle = state->cycle;
  platform::Machine& machine = state->machine;
  run::LiveRun session(*state, recorder ? &*recorder : nullptr, checkpoints);
  DesktopHost host(window, monotonicNow(), report);
  host.feedSession(&session);
  host.tellPads(err);
  while (!cycle.ended() && !(host.quitRequested() && session.mayStopHere())) {
    // A tick's start is measured at the place just before it.
    const bool tickStarts = cycle.next() == game::Routine::Tick && !cycle.inPause();
    if (report != nullptr && tickStarts) report->tickStarting();
    host.sync(machine, cycle);
    const std::optional<cycle::Step> step = session.advance();
    if (step && step->end != game::GameEnd::None) outputs.gameEnded();
    if (report != nullptr && step && step->ran == game::Routine::Tick) {
      report->tickEnded(static_cast<int>(state->record.B));
    }
  }
  session.finish();
  return machine.exitStatus();
}

// After a jump of the replay's virtual time, the playback goes on at once;
// after a game end, the checkpoints so far are put in place.
class PlaybackFollower : public run::StepObserver {
 public:
  PlaybackFollower(DesktopHost& host, const platform::Machine& machine, GameOutputs& outputs)
      : host_(host), machine_(machine), outputs_(outputs) {}
  void observe(const cycle::Step& step, const game::Record&, const platform::Machine&) override {
    if (step.end != game::GameEnd::None) outputs_.gameEnded();
  }
  void skipped(const run::ClockSkip&) override { host_.rebase(machine_); }

 private:
  DesktopHost& host_;
  const platform::Machine& machine_;
  GameOutputs& outputs_;
};

// A replay played back in the window at real pace, until its stop; returns
// the program's exit status.
int playReplay(Window& window, const run::Script& script, GameOutputs& outputs,
               run::CheckpointWriter* checkpoints) {
  run::ScriptRun run(script);
  DesktopHost host(window, monotonicNow(), nullptr);
  host.playBack();
  PlaybackFollower follower(host, run.machine(), outputs);
  // The checkpoint line of a game end is written before it is put in place.
  if (checkpoints != nullptr) run.addObserver(*checkpoints);
  run.addObserver(follower);
  while (!run.finished() && !(host.quitRequested() && !run.cycle().inPause())) {
    host.sync(run.machine(), run.cycle());
    run.advance();
  }
  if (checkpoints != nullptr) {
    checkpoints->finish(run.record(), run.machine(),
                        run.result().outcome == run::Outcome::ProgramEnded);
  }
  return run.machine().exitStatus();
}

int play(const GameOptions& options, std::ostream& out, std::ostream& err) {
  // Everything named on the command line is read or checked before the
  // window opens; nothing is written until it has.
  std::optional<run::Script> script;
  if (!options.replay.empty()) script = readScriptFile(options.replay, "the replay");
  auto targets =
      output::findTargets({{"--record", options.record}, {"--checkpoints", options.checkpoints}},
                          {{"--replay", options.replay}});

  catchStopSignals();
  output::failWritesToClosedPipes();
  useFineTimerSlack();
  std::string error;
  const std::unique_ptr<Window> window = Window::open(options.window, error);
  if (!window) {
    err << "kiemura: " << error << '\n';
    return 1;
  }
  GameOutputs outputs(std::move(targets[0]), std::move(targets[1]), *window, err);
  std::optional<run::CheckpointWriter> checkpoints;
  // Online, the session writes its checkpoints itself.
  if (outputs.checkpoints() != nullptr && !options.online) {
    checkpoints.emplace(*outputs.checkpoints());
  }
  std::unique_ptr<PaceReport> report =
      options.paceReport ? std::make_unique<PaceReport>(!options.online) : nullptr;
  run::CheckpointWriter* checkpointWriter = checkpoints ? &*checkpoints : nullptr;
  int status = 0;
  if (options.online) {
    status = playOnline(*window, *options.online, outputs, report.get(), out, err);
  } else if (script) {
    status = playReplay(*window, *script, outputs, checkpointWriter);
  } else {
    status = playLive(*window, report.get(), outputs, checkpointWriter, err);
  }
  const bool written = outputs.finish();
  if (report) {
    err << "frames through: " << window->presenterName() << ", refresh " << window->refreshRate()
        << " Hz\n";
    report->print(err);
  }
  return written ? status : 1;
}

}  // namespace

int playGame(const GameOptions& options, std::ostream& out, std::ostream& err) {
  try {
    return play(options, out, err);
  } catch (const output::SameFileError&) {
    throw;  // the command line's fault, not the game's
  } catch (const ScriptFileError& error) {
    err << "kiemura: " << error.what() << '\n';
  } catch (const run::ScriptError& error) {
    err << "kiemura: " << error.what() << '\n';  // already "FILE:LINE: ..."
  } catch (const output::OutputError& error) {
    err << "kiemura: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace host::desktop
