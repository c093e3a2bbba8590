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
// complete, and unmarked before the path changes.
std::array<std::array<char, PATH_MAX>, slots> paths{};
std::array<volatile std::sig_atomic_t, slots> used{};

extern "C" void removeTemporariesAndEnd(int signal) {
  for (int slot = 0; slot < slots; ++slot) {
    if (used[slot] != 0) unlink(paths[slot].data());
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int noteTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) throw OutputError("cannot write " + path + ": the name is too long");
  for (int slot = 0; slot < slots; ++slot) {
    if (used[slot] != 0) continue;
    std::memcpy(paths[slot].data(), path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used[slot] = 1;
    return slot;
  }
  throw OutputError("cannot write " + path + ": more than " + std::to_string(slots) +
                    " outputs at once");
}

void forgetTemporary(int slot) {
  if (slot >= 0 && slot < slots) used[slot] = 0;
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void removeTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  failWritesToClosedPipes();
}

void failWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace host::output
