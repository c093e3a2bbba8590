#pragma once
// The temporary files that outputs are written to before they replace their
// targets, kept where a signal handler can find them: a run stopped by
// SIGINT, SIGTERM or SIGHUP removes them before it ends. A pipe whose reader
// has gone ends nothing: the write fails, as any other.

#include <signal.h>

#include <string>

namespace host::output {

// Notes the temporary file at `path`; returns its slot. Throws OutputError
// when more temporary files are open than the handler can hold.
int noteTemporary(const std::string& path);
// The temporary file of `slot` is gone (renamed onto its target or removed).
void forgetTemporary(int slot);

// SIGINT, SIGTERM and SIGHUP held back while it lives, so that a temporary
// file made, or put in its target's place, is noted or forgotten before the
// handler can look. Held for the whole program, not only this thread: one
// that arrives in another thread (a network thread) waits too, and the run
// ends by it once the last hold is gone.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every noted
// temporary file and then end the program by the same signal; and fails
// writes to closed pipes.
void removeTemporariesOnSignals();

// A write to a pipe whose reader has gone fails with EPIPE ("Broken pipe"),
// told as any failed write, instead of ending the program by SIGPIPE.
void failWritesToClosedPipes();

}  // namespace host::output
