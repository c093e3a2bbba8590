#pragma once
// A whole headless run of a script as an animated GIF, in memory: what the
// page saves as an animated picture of the game just played.

#include <string>

#include "host/clip/clip_recorder.h"
#include "run/script.h"

namespace host::clip {

// The GIF's bytes. Throws ClipError when the run ends before the clip
// starts, GifError when the encoder fails.
std::string gifOfRun(const run::Script& script, const ClipSettings& settings);

}  // namespace host::clip
