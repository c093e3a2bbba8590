#include "host/output/temporaries.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "host/output/output_error.h"

namespace host::output {
namespace {

// More than any program here has outputs.
constexpr int slots = 16;

// Written only outside the handler; a slot is marked used once its path is
// complete, and unmarked before the path changes. Atomic, not only
// volatile: the handler may run in any of the program's threads.
std::array<std::array<char, PATH_MAX>, slots> paths{};
std::array<std::atomic<int>, slots> used{};

// How many StopSignalsHeld live, in any thread, and the stop signal that
// arrived meanwhile (0 for none). Holding the signals in one thread's mask
// does not keep them from a network thread: the handler itself waits while
// a hold lives, and the last hold to go ends the run.
std::atomic<int> holds{0};
std::atomic<int> deferredStop{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may touch only lock-free atomics");

void removeTemporariesAndEndBy(int signal) {
  for (int slot = 0; slot < slots; ++slot) {
    if (used[slot].load() != 0) unlink(paths[slot].data());
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

extern "C" void removeTemporariesAndEnd(int signal) {
  deferredStop.store(signal);
  // Whichever sees the stop with no hold left takes it, this handler or the
  // last hold's end: never both, never neither.
  if (holds.load() == 0 && deferredStop.exchange(0) != 0) removeTemporariesAndEndBy(signal);
}

}  // namespace

int noteTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) throw OutputError("cannot write " + path + ": the name is too long");
  for (int slot = 0; slot < slots; ++slot) {
    if (used[slot].load() != 0) continue;
    std::memcpy(paths[slot].data(), path.c_str(), path.size() + 1);
    used[slot].store(1);
    return slot;
  }
  throw OutputError("cannot write " + path + ": more than " + std::to_string(slots) +
                    " outputs at once");
}

void forgetTemporary(int slot) {
  if (slot >= 0 && slot < slots) used[slot].store(0);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before_);
  holds.fetch_add(1);
}

StopSignalsHeld::~StopSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  if (holds.fetch_sub(1) != 1) return;
  if (const int signal = deferredStop.exchange(0); signal != 0) removeTemporariesAndEndBy(signal);
}

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  // The handler returns when it waits for a hold: what it interrupted goes on.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  failWritesToClosedPipes();
}

void failWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace host::output
