// The page's animated picture: a replay script (the game just played, as
// "Save the replay" has it) run by the simulator's own run and clip
// recorder, inside the page. The page reads the bytes, or the error, from
// kiemura_gif_data().

#include <emscripten.h>

#include <exception>
#include <string>

#include "host/clip/gif_of_run.h"
#include "run/script.h"

namespace {

// The last GIF made, or why it could not be.
std::string lastGif;

}  // namespace

extern "C" {

// Makes the GIF of the whole run of `script`; its length in bytes, or -1
// when it cannot be made (kiemura_gif_data() then holds the message).
EMSCRIPTEN_KEEPALIVE int kiemura_gif_of_replay(const char* script) {
  try {
    lastGif = host::clip::gifOfRun(run::parseScript(script, "replay"), {});
    return static_cast<int>(lastGif.size());
  } catch (const std::exception& error) {
    lastGif = error.what();
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE const char* kiemura_gif_data() { return lastGif.c_str(); }

}  // extern "C"
