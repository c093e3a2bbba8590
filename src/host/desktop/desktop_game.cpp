#include "host/desktop/desktop_game.h"

#include <memory>
#include <ostream>
#include <string>

#include "game/cycle.h"
#include "game/record.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/pace_report.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/stop_signals.h"

namespace host::desktop {
namespace {

void runCycle(game::Cycle& cycle, const DesktopHost& host, PaceReport* report) {
  while (!cycle.ended() && !host.quitRequested()) {
    if (report == nullptr) {
      cycle.step();
      continue;
    }
    if (cycle.next() == game::Routine::Tick) report->tickStarting();
    const game::Step step = cycle.step();
    if (step.ran == game::Routine::Tick) report->tickEnded(static_cast<int>(cycle.record().B));
  }
}

}  // namespace

int playGame(const GameOptions& options, std::ostream& err) {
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
  // The PC is switched on now: its clock starts at the local time of day and
  // its virtual time 0 is this instant.
  const auto record = std::make_unique<game::Record>();
  platform::Machine machine(localTimeOfDayHundredths());
  DesktopHost host(*window, monotonicNow(), report.get());
  machine.attachHost(&host);
  game::Cycle cycle(*record, machine);
  runCycle(cycle, host, report.get());
  machine.attachHost(nullptr);
  if (report) {
    err << "frames through: " << window->presenterName() << ", refresh " << window->refreshRate()
        << " Hz\n";
    report->print(err);
  }
  return cycle.ended() ? machine.exitStatus() : 0;
}

}  // namespace host::desktop
