#include "host/clip/gif_of_run.h"

#include <sstream>

#include "host/clip/clip_observer.h"
#include "host/headless/headless_run.h"

namespace host::clip {

std::string gifOfRun(const headless::Script& script, const ClipSettings& settings) {
  std::ostringstream gif;
  headless::HeadlessRun run(script);
  ClipObserver clip(gif, settings, run);
  const headless::RunResult result = run.run();
  clip.finish(result.virtualTime);
  return std::move(gif).str();
}

}  // namespace host::clip
