#include "host/desktop/stop_signals.h"

#include <csignal>

namespace host::desktop {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

extern "C" void raiseStopFlag(int /*signal*/) { stopFlag = 1; }

}  // namespace

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = raiseStopFlag;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a sleep the signal interrupts returns at once.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool stopSignalled() { return stopFlag != 0; }

}  // namespace host::desktop
