#pragma once
// A headless run's screen as an animated GIF: the clip recorder sees the
// screen before the first step and after every step.

#include "host/clip/clip_recorder.h"
#include "host/clip/gif_stream.h"
#include "run/script_run.h"

namespace host::clip {

class ClipObserver : public run::StepObserver {
 public:
  // Writes the GIF's header, takes the screen as the run starts and watches
  // every step of `run` from now on; it must outlive the run.
  ClipObserver(ByteSink sink, const ClipSettings& settings, run::ScriptRun& run);

  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;

  // Ends the GIF at the run's end (see ClipRecorder::finish).
  void finish(platform::Nanoseconds end);

 private:
  ClipRecorder recorder_;
};

}  // namespace host::clip
