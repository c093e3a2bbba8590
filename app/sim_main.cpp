// kiemura-sim: runs the game on the headless host from a script of key events
// and writes what happened: the screen, its text, the record, a trace of every
// tick, checkpoints at every game end, the screen as an animated GIF. Exit
// status 0 when the run went through, 1 when standard output could not be
// written, 2 on any other error.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/clip/clip_observer.h"
#include "host/clip/clip_recorder.h"
#include "host/clip/gif_stream.h"
#include "host/clip/stream_sink.h"
#include "host/headless/picture_file.h"
#include "host/headless/progress_line.h"
#include "host/headless/text_dump.h"
#include "host/output/output.h"
#include "host/output/output_error.h"
#include "host/output/output_set.h"
#include "host/output/temporaries.h"
#include "host/script_file.h"
#include "option_values.h"
#include "program_face.h"
#include "run/checkpoints.h"
#include "run/milliseconds.h"
#include "run/quoted_text.h"
#include "run/record_json.h"
#include "run/script.h"
#include "run/script_run.h"
#include "run/trace.h"

namespace {

using namespace host::headless;
using namespace run;

// An error before the run is status 2: a script, an option or an output it
// cannot use; an output that cannot be written once the run has begun, 1.
constexpr app::ProgramFace face("kiemura-sim", app::usageStatus);

struct Options {
  std::string script;
  std::optional<std::uint32_t> seed;
  std::optional<std::int64_t> clock;  // hundredths since midnight
  std::optional<platform::Nanoseconds> stop;
  std::string screen;
  std::string text;
  std::string record;
  std::string trace;
  std::string checkpoints;
  std::string gif;
  std::optional<platform::Nanoseconds> gifFrom;
  std::optional<platform::Nanoseconds> gifTo;
  int gifScale = host::clip::smallestScale;
};

// A file name as messages show it.
std::string shownName(const std::string& path) { return escapedText(path, shownNameCharacters); }

// The script with the command line's overrides applied.
Script loadScript(const Options& options) {
  const bool standardInput = options.script == "-";
  const std::string name = standardInput ? "<stdin>" : options.script;
  Script script = standardInput ? host::readStandardInputScript("the script")
                                : host::readScriptFile(options.script, "the script");
  if (options.seed) script.seed = options.seed;
  if (options.clock) script.clock = options.clock;
  if (options.stop) script.stop = options.stop;
  if (const auto problem = overlongRun(script)) {
    throw app::UsageError(shownName(name) + ": " + *problem);
  }
  return script;
}

using host::output::Output;

// Outputs are written in pieces of this size as they grow.
constexpr std::size_t outputHold = 64 * 1024;

// Runs to the end, an idle settings screen's passes counted at once, or to
// the first write of an output that fails: the run stops there and
// OutputError tells it. A run that takes more than a few seconds shows how
// far it has come on standard error when that is a terminal.
RunResult runWatchingOutputs(ScriptRun& run, const std::vector<Output*>& outputs) {
  std::optional<ProgressLine> progress;
  if (isatty(STDERR_FILENO) != 0) progress.emplace(std::cerr, "kiemura-sim: ", run.stop());
  while (!run.finished()) {
    run.stepCountingQuietPasses();
    if (progress) progress->update(run.machine().now());
    try {
      host::output::stopAtFailure(outputs);
    } catch (const host::output::OutputError&) {
      if (progress) progress->finish();
      throw;
    }
  }
  if (progress) progress->finish();
  return run.result();
}

// The outputs of the run, in the order of the command line's options.
struct Outputs {
  std::unique_ptr<Output> screen, text, record, trace, checkpoints, gif;

  std::vector<Output*> all() const {
    std::vector<Output*> open;
    for (Output* output :
         {screen.get(), text.get(), record.get(), trace.get(), checkpoints.get(), gif.get()})
      if (output != nullptr) open.push_back(output);
    return open;
  }
};

// Every output is found and checked before the run, and refused when it is
// another output or the script; then each is opened (a temporary file
// beside a regular one), so that nothing stands in the way once the run is
// over.
Outputs openOutputs(const Options& options) {
  auto targets = host::output::findTargets({{"--screen", options.screen},
                                            {"--text", options.text},
                                            {"--record", options.record},
                                            {"--trace", options.trace},
                                            {"--checkpoints", options.checkpoints},
                                            {"--gif", options.gif}},
                                           {{"the script", options.script}});
  host::output::removeTemporariesOnSignals();
  const auto open = [&](std::size_t index) {
    return targets[index] ? std::make_unique<Output>(std::move(*targets[index]), outputHold)
                          : nullptr;
  };
  return {open(0), open(1), open(2), open(3), open(4), open(5)};
}

// The clip of the run that --gif writes.
host::clip::ClipSettings clipSettings(const Options& options) {
  host::clip::ClipSettings settings;
  settings.scale = options.gifScale;
  if (options.gifFrom) settings.from = *options.gifFrom;
  settings.to = options.gifTo;
  if (settings.to && *settings.to < settings.from) {
    throw app::UsageError("--gif-to: the clip ends at " + formatMilliseconds(*settings.to) +
                          " ms, before it starts at " + formatMilliseconds(settings.from) + " ms");
  }
  if (settings.to && *settings.to == settings.from) {
    throw app::UsageError("--gif-to: the clip ends at " + formatMilliseconds(*settings.to) +
                          " ms, where it starts: a clip of no length shows nothing");
  }
  return settings;
}

// A clip that would end after the run stops is refused before the run.
void checkClipWithinRun(const host::clip::ClipSettings& clip, const Script& script) {
  const platform::Nanoseconds stop = stopTime(script);
  if (clip.to && *clip.to > stop) {
    throw app::UsageError("--gif-to: the clip ends at " + formatMilliseconds(*clip.to) +
                          " ms, after the run stops at " + formatMilliseconds(stop) + " ms");
  }
}

// Runs with the clip written as the run goes, and ends it. The encoder says
// only that a write failed: the output tells which file and why.
RunResult runWithClip(ScriptRun& run, const Outputs& outputs,
                      const host::clip::ClipSettings& clip) {
  Output* const gif = outputs.gif.get();
  try {
    std::optional<host::clip::ClipObserver> clipObserver;
    if (gif) clipObserver.emplace(host::clip::streamSink(gif->stream()), clip, run);
    const RunResult result = runWatchingOutputs(run, outputs.all());
    if (clipObserver) clipObserver->finish(result.virtualTime);
    return result;
  } catch (const host::clip::GifError&) {
    if (gif != nullptr && !gif->failure().empty()) throw host::output::OutputError(gif->failure());
    throw;
  }
}

// The run, and its outputs written and published; returns the exit status.
// Throws OutputError when an output cannot be written: then none replaces
// its file.
int runAndPublish(const Script& script, const host::clip::ClipSettings& clip,
                  const std::optional<PictureFormat>& pictureFormat, const Outputs& outputs) {
  Output* const screen = outputs.screen.get();
  Output* const text = outputs.text.get();
  Output* const record = outputs.record.get();
  Output* const trace = outputs.trace.get();
  Output* const checkpoints = outputs.checkpoints.get();
  Output* const gif = outputs.gif.get();

  ScriptRun run(script);
  std::optional<TraceWriter> traceWriter;
  if (trace) run.addObserver(traceWriter.emplace(trace->stream()));
  std::optional<CheckpointWriter> checkpointWriter;
  if (checkpoints) run.addObserver(checkpointWriter.emplace(checkpoints->stream()));
  const RunResult result = runWithClip(run, outputs, clip);
  if (gif && clip.to && result.virtualTime < *clip.to) {
    std::cerr << "kiemura-sim: the program ended at " << formatMilliseconds(result.virtualTime)
              << " ms, before --gif-to " << formatMilliseconds(*clip.to)
              << " ms: the clip ends there\n";
  }
  if (checkpointWriter) {
    checkpointWriter->finish(run.record(), run.machine(), result.outcome == Outcome::ProgramEnded);
  }

  if (screen) screen->stream() << pictureFile(run.machine().screen(), *pictureFormat);
  if (text) text->stream() << textDump(run.machine().screen());
  if (record) record->stream() << recordJsonText(run.record());
  // None replaces its file unless all have been written.
  host::output::publishAll(outputs.all());
  // On standard error, so that an output given as "-" holds its own bytes
  // alone.
  std::cerr << summaryLine(result) << '\n';
  return 0;
}

int simulate(const Options& options) {
  std::optional<PictureFormat> pictureFormat;
  if (!options.screen.empty()) {
    pictureFormat = pictureFormatFor(options.screen);
    if (!pictureFormat)
      throw app::UsageError("--screen: " + shownName(options.screen) + " is neither .pgm nor .ppm");
  }
  const host::clip::ClipSettings clip = clipSettings(options);
  const Script script = loadScript(options);
  if (!options.gif.empty()) checkClipWithinRun(clip, script);
  const Outputs outputs = openOutputs(options);
  try {
    return runAndPublish(script, clip, pictureFormat, outputs);
  } catch (const host::output::OutputError& error) {
    face.tell(error.what());
    return app::failureStatus;
  }
}

// The options of the command line, described for --help.
void describeOptions(CLI::App& app, Options& options) {
  app.set_version_flag("--version", "kiemura-sim " KIEMURA_VERSION);
  app.add_option("SCRIPT", options.script, "the script of key events; - reads standard input")
      ->type_name("FILE")
      ->check(app::fileName())
      ->required();
  app.add_option("--seed", options.seed, "the generator's state after start-up, 0 to 16777215")
      ->type_name("N")
      ->transform(app::decimalIn(0, maxSeed));
  app.add_option("--clock", options.clock, "the time of day at program start")
      ->type_name("HH:MM:SS.CC")
      ->transform(app::timeOfDay());
  app.add_option("--stop", options.stop, "end the run at this virtual time")
      ->type_name("MS")
      ->transform(app::virtualTimeUpTo(longestRun));
  const auto file = [&](const char* name, std::string& path, const char* what) {
    return app.add_option(name, path, what)->type_name("FILE")->check(app::fileName());
  };
  file("--screen", options.screen, "write the screen as a .pgm or .ppm picture");
  file("--text", options.text, "write the screen's text and colours");
  file("--record", options.record, "write the record as JSON");
  file("--trace", options.trace, "write one JSON line per tick");
  file("--checkpoints", options.checkpoints,
       "write the record and a screen hash at every game end, as JSON lines");
  CLI::Option* gif = file("--gif", options.gif, "write the screen as an animated GIF");
  app.add_option("--gif-from", options.gifFrom, "start the GIF at this virtual time")
      ->type_name("MS")
      ->transform(app::virtualTimeUpTo(longestRun))
      ->needs(gif);
  app.add_option("--gif-to", options.gifTo, "end the GIF at this virtual time")
      ->type_name("MS")
      ->transform(app::virtualTimeUpTo(longestRun))
      ->needs(gif);
  app.add_option("--gif-scale", options.gifScale, "draw each pixel of the GIF N x N")
      ->type_name("N")
      ->transform(app::decimalIn(host::clip::smallestScale, host::clip::largestScale))
      ->needs(gif);
}

int simulatorMain(int argc, char** argv) {
  Options options;
  CLI::App app{"Runs Kiemura headless from a script of key events and writes what happened.",
               "kiemura-sim"};
  describeOptions(app, options);
  if (const std::optional<int> status = face.readCommandLine(app, argc, argv)) return *status;
  return simulate(options);
}

}  // namespace

int main(int argc, char** argv) {
  return face.run([&] { return simulatorMain(argc, argv); });
}
