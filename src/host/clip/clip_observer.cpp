/*
 * Feeds a run's screens to the recorder, one sample at construction and one after each step.
 */
#include "host/clip/clip_observer.h"

namespace host::clip {

ClipObserver::ClipObserver(ByteSink sink, const ClipSettings& settings, run::ScriptRun& run)
    : recorder_(std::move(sink), settings) {
  // Without this a clip starting at once would miss the screen before the first step.
  recorder_.sample(run.machine().screen(), run.machine().now());
  run.addObserver(*this);
}

void ClipObserver::observe(const cycle::Step& /*step*/, const game::Record& /*record*/,
                           const platform::Machine& machine) {
  recorder_.sample(machine.screen(), machine.now());
}

void ClipObserver::finish(platform::Nanoseconds end) { recorder_.finish(end); }

}  // namespace host::clip
