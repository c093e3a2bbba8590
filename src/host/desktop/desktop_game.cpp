#include "host/desktop/desktop_game.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "cycle/cycle.h"
#include "game/record.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/live_session.h"
#include "host/desktop/pace_report.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/recorder.h"
#include "host/desktop/stop_signals.h"
#include "host/headless/checkpoints.h"
#include "host/headless/headless_run.h"
#include "host/headless/script.h"

namespace host::desktop {
namespace {

// A file that could not be opened, read or written; what() is the message.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output written as the game goes, straight into its file, so that an
// interrupted run leaves what was flushed.
class OutputStream {
 public:
  // Creates the file; `what` names it in messages ("the replay").
  OutputStream(const std::string& path, std::string what) : path_(path), what_(std::move(what)) {
    if (path.empty()) return;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      throw FileError("cannot create " + what_ + " " + path + ": it is a directory");
    }
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) throw FileError("cannot create " + what_ + " " + path + ": " + std::strerror(errno));
  }
  bool open() const { return out_.is_open(); }
  std::ostream& stream() { return out_; }
  // Closes the file; throws FileError when something written was lost.
  void close() {
    if (!out_.is_open()) return;
    out_.close();
    if (!out_) throw FileError("writing " + what_ + " " + path_ + " failed");
  }

 private:
  std::string path_;
  std::string what_;
  std::ofstream out_;
};

headless::Script readReplay(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw FileError("cannot read the replay " + path + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("cannot read the replay " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw FileError("cannot read the replay " + path + ": read failed");
  try {
    return headless::parseScript(text.str(), path);
  } catch (const headless::ScriptError& scriptError) {
    throw FileError(scriptError.what());  // already "FILE:LINE: ..."
  }
}

// A game at the keyboard, recorded if asked; returns the program's exit
// status.
int playLive(Window& window, PaceReport* report, OutputStream& replay,
             headless::CheckpointWriter* checkpoints) {
  // The PC is switched on now: its clock starts at the local time of day and
  // its virtual time 0 is this instant.
  const std::int64_t startHundredths = localTimeOfDayHundredths();
  std::optional<Recorder> recorder;
  if (replay.open()) recorder.emplace(replay.stream(), startHundredths);
  const auto record = std::make_unique<game::Record>();
  platform::Machine machine(startHundredths);
  cycle::Cycle cycle;
  LiveSession session(cycle, *record, machine, recorder ? &*recorder : nullptr, checkpoints);
  DesktopHost host(window, monotonicNow(), report);
  host.feedSession(&session);
  while (!cycle.ended() && !(host.quitRequested() && session.mayStopHere())) {
    // A tick's start is measured at the place just before it.
    const bool tickStarts = cycle.next() == game::Routine::Tick && !cycle.inPause();
    if (report != nullptr && tickStarts) report->tickStarting();
    host.sync(machine, cycle);
    const std::optional<cycle::Step> step = session.advance();
    if (report != nullptr && step && step->ran == game::Routine::Tick) {
      report->tickEnded(static_cast<int>(record->B));
    }
  }
  session.finish();
  return machine.exitStatus();
}

// After a jump of the replay's virtual time, the playback goes on at once.
class JumpFollower : public headless::StepObserver {
 public:
  JumpFollower(DesktopHost& host, const platform::Machine& machine)
      : host_(host), machine_(machine) {}
  void observe(const cycle::Step&, const game::Record&, const platform::Machine&) override {}
  void skipped(const headless::ClockSkip&) override { host_.rebase(machine_); }

 private:
  DesktopHost& host_;
  const platform::Machine& machine_;
};

// A replay played back in the window at real pace, until its stop; returns
// the program's exit status.
int playReplay(Window& window, const headless::Script& script,
               headless::CheckpointWriter* checkpoints) {
  headless::HeadlessRun run(script);
  DesktopHost host(window, monotonicNow(), nullptr);
  host.playBack();
  JumpFollower follower(host, run.machine());
  run.addObserver(follower);
  if (checkpoints != nullptr) run.addObserver(*checkpoints);
  while (!run.finished() && !(host.quitRequested() && !run.cycle().inPause())) {
    host.sync(run.machine(), run.cycle());
    run.advance();
  }
  if (checkpoints != nullptr) {
    checkpoints->finish(run.record(), run.machine(),
                        run.result().outcome == headless::Outcome::ProgramEnded);
  }
  return run.machine().exitStatus();
}

int play(const GameOptions& options, std::ostream& err) {
  // Everything named on the command line is opened before the window.
  std::optional<headless::Script> script;
  if (!options.replay.empty()) script = readReplay(options.replay);
  OutputStream replay(options.record, "the replay");
  OutputStream checkpointFile(options.checkpoints, "the checkpoints");
  std::optional<headless::CheckpointWriter> checkpoints;
  if (checkpointFile.open()) checkpoints.emplace(checkpointFile.stream());

  catchStopSignals();
  useFineTimerSlack();
  std::string error;
  const std::unique_ptr<Window> window = Window::open(options.window, error);
  if (!window) {
    err << "kiemura: " << error << '\n';
    return 1;
  }
  std::unique_ptr<PaceReport> report =
      options.paceReport ? std::make_unique<PaceReport>() : nullptr;
  headless::CheckpointWriter* checkpointWriter = checkpoints ? &*checkpoints : nullptr;
  const int status = script ? playReplay(*window, *script, checkpointWriter)
                            : playLive(*window, report.get(), replay, checkpointWriter);
  replay.close();
  checkpointFile.close();
  if (report) {
    err << "frames through: " << window->presenterName() << ", refresh " << window->refreshRate()
        << " Hz\n";
    report->print(err);
  }
  return status;
}

}  // namespace

int playGame(const GameOptions& options, std::ostream& err) {
  try {
    return play(options, err);
  } catch (const FileError& error) {
    err << "kiemura: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace host::desktop
