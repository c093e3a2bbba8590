#include "host/desktop/online_game.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "host/desktop/key_taker.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/stop_signals.h"
#include "host/online/online_session.h"
#include "run/script.h"
#include "run/script_run.h"

namespace host::desktop {
namespace {

// While there is nothing to show (no friend yet, the window out of sight)
// the loop still wakes this often for the session's messages.
constexpr Nanoseconds idleWake = 16'000'000;
// Told to the friend when this player closes the window.
constexpr const char* closedReason = "the friend closed the game";

// The player's keys to the peer, which stamps them at their arrival; the
// ones held are known so that they can all go up when the window loses the
// keyboard. A report hears of each press.
class PeerKeys final : public KeyTaker {
 public:
  PeerKeys(net::Peer& peer, PaceReport* report) : peer_(peer), report_(report) {}

  void keyChanged(platform::Key key, bool pressed, Nanoseconds arrival) override {
    const auto held = std::find(held_.begin(), held_.end(), key);
    if (pressed) {
      peer_.keyDown(key, arrival);
      if (report_ != nullptr && held == held_.end()) report_->keyPressed(key.code, arrival);
      if (held == held_.end()) held_.push_back(key);
    } else {
      peer_.keyUp(key, arrival);
      if (held != held_.end()) held_.erase(held);
    }
  }

  void releaseHeldKeys(Nanoseconds arrival) override {
    for (const platform::Key key : held_) peer_.keyUp(key, arrival);
    held_.clear();
  }

 private:
  net::Peer& peer_;
  PaceReport* report_;
  std::vector<platform::Key> held_;
};

// Tells the report which scan code each tick of the run sampled.
class TickSamples final : public run::StepObserver {
 public:
  explicit TickSamples(PaceReport& report) : report_(report) {}
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine&) override {
    if (step.ran == game::Routine::Tick) report_.tickEnded(static_cast<int>(record.B));
  }

 private:
  PaceReport& report_;
};

}  // namespace

int playOnline(Window& window, const online::OnlineOptions& options, GameOutputs& outputs,
               PaceReport* report, std::ostream& out, std::ostream& err) {
  std::optional<TickSamples> samples;
  if (report != nullptr) samples.emplace(*report);
  online::OnlineSession session(options, localTimeOfDayHundredths());
  net::Peer& peer = session.peer();
  if (outputs.checkpoints() != nullptr) peer.writeCheckpoints(*outputs.checkpoints());
  if (samples) peer.watchSteps(*samples);
  DesktopHost host(window, monotonicNow(), report);
  PeerKeys keys(peer, report);
  host.feedKeys(&keys);
  host.tellPads(err);
  std::string title;
  bool quitting = false;
  bool paused = false;
  while (!session.over()) {
    if (!quitting && (host.quitRequested() || stopSignalled())) {
      // Before the game began there is nothing to keep nor to tell.
      if (!session.began()) {
        err << "kiemura: closed before the game began\n";
        return 0;
      }
      peer.quit(closedReason);
      quitting = true;
    }
    const Nanoseconds now = monotonicNow();
    if (host.outOfSight() != paused) {
      paused = !paused;
      if (paused) {
        keys.releaseHeldKeys(now);
        peer.pause();
      } else {
        peer.resume();
      }
    }
    session.advanceTo(now, out, "kiemura");
    // The checkpoints are written as the session goes; a failed write stays
    // in the title beside the session's news.
    outputs.tellFailures();
    std::string line = "Kiemura: " + session.statusLine();
    if (!outputs.failure().empty()) line += "; " + outputs.failure();
    if (line != title) {
      window.setTitle(line);
      title = line;
    }
    const platform::Machine* machine = peer.machine();
    if (machine == nullptr || paused) {
      host.waitForEventsUntil(now + idleWake);
      continue;
    }
    // A tick's pause ends between two frames: the loop wakes for it, and
    // for the next tick's start just after, so that what the tick drew is
    // shown at once rather than at the next frame (a key's way to the
    // screen as long as offline). The frame waits for that start: it
    // changes nothing on the screen, and a frame shown before it would
    // take the slot of the one showing the next tick.
    const cycle::Cycle& cycle = *peer.cycle();
    const bool paced = cycle.inPause() || cycle::hasPause(cycle.next());
    const std::optional<Nanoseconds> runGoesOn =
        paced ? peer.realTimePast(machine->now()) : std::nullopt;
    host.follow(cycle);
    // Standing still, the loop still takes the session's messages as
    // often as it tells the friend how far it has come.
    const Nanoseconds latest = now + net::upToInterval;
    if (runGoesOn && !cycle.inPause()) {
      host.waitForEventsUntil(std::min(*runGoesOn, latest));
      continue;
    }
    host.showFrameIfDue(*machine);
    host.waitForEventsUntil(host.nextWake(*machine, runGoesOn, latest));
  }
  if (!session.began()) {
    err << "kiemura: no game: " << session.endReason() << '\n';
    return 1;
  }
  if (outputs.replay() != nullptr) *outputs.replay() << run::formatScript(peer.replay());
  err << "kiemura: the session ended: " << session.endReason() << '\n';
  return session.endedOnFault() ? 1 : 0;
}

}  // namespace host::desktop
