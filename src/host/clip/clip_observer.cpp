#include "host/clip/clip_observer.h"

#include "host/headless/milliseconds.h"

namespace host::clip {

ClipObserver::ClipObserver(std::ostream& out, const ClipSettings& settings,
                           headless::HeadlessRun& run)
    : from_(settings.from), recorder_(out, settings) {
  recorder_.sample(run.machine().screen(), run.machine().now());
  run.addObserver(*this);
}

void ClipObserver::observe(const game::Step& /*step*/, const game::Record& /*record*/,
                           const platform::Machine& machine) {
  recorder_.sample(machine.screen(), machine.now());
}

void ClipObserver::finish(platform::Nanoseconds end) {
  if (!recorder_.started()) {
    throw ClipError("the run ended at " + headless::formatMilliseconds(end) +
                    " ms, before the clip's start at " + headless::formatMilliseconds(from_) +
                    " ms");
  }
  recorder_.finish(end);
}

}  // namespace host::clip
