// A replay file read before it is played: the page asks first, so that a
// file the game cannot play leaves the game going on instead of ending it.

#include <emscripten.h>

#include <string>

#include "run/script.h"

namespace {

// Why the last replay asked about cannot be played; empty when it can.
std::string lastProblem;

}  // namespace

extern "C" {

// Reads `script` as the replay file `name`; "" when it can be played, or the
// message that says why not, as a run of it would report it.
EMSCRIPTEN_KEEPALIVE const char* kiemura_replay_problem(const char* script, const char* name) {
  try {
    run::parseScript(script, name);
    lastProblem.clear();
  } catch (const run::ScriptError& error) {
    lastProblem = error.what();
  }
  return lastProblem.c_str();
}

}  // extern "C"
