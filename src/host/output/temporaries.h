#pragma once
// The temporary files that outputs are written to before they replace their
// targets, kept where a signal handler can find them: a run stopped by
// SIGINT, SIGTERM, SIGHUP or a closed pipe removes them before it ends.

#include <string>

namespace host::output {

// Notes the temporary file at `path`; returns its slot. Throws OutputError
// when more temporary files are open than the handler can hold.
int noteTemporary(const std::string& path);
// The temporary file of `slot` is gone (renamed onto its target or removed).
void forgetTemporary(int slot);

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE that remove
// every noted temporary file and then end the program by the same signal.
void removeTemporariesOnSignals();

}  // namespace host::output
