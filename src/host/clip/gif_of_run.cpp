/*
 * Collects the encoder's bytes in one string: the observer is given the run before it starts, and
 * the run's final virtual time ends the clip before the string is returned.
 */
#include "host/clip/gif_of_run.h"

#include "host/clip/clip_observer.h"
#include "run/script_run.h"

namespace host::clip {

std::string gifOfRun(const run::Script& script, const ClipSettings& settings) {
  std::string gif;
  run::ScriptRun run(script);
  ClipObserver clip(
      [&gif](std::span<const std::uint8_t> bytes) {
        gif.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
      },
      settings, run);
  const run::RunResult result = run.run(run::QuietPasses::Counted);
  clip.finish(result.virtualTime);
  return gif;
}

}  // namespace host::clip
