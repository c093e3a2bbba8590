// kiemura-sim: runs the game on the headless host from a script of key events
// and writes what happened: the screen, its text, the record, a trace of every
// tick, checkpoints at every game end, the screen as an animated GIF. Exit
// status 0 when the run went through, 2 on any error.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "decimal_option.h"
#include "host/clip/clip_observer.h"
#include "host/clip/clip_recorder.h"
#include "host/clip/stream_sink.h"
#include "host/headless/picture_file.h"
#include "host/headless/progress_line.h"
#include "host/headless/text_dump.h"
#include "host/output/output.h"
#include "host/output/output_error.h"
#include "host/output/output_set.h"
#include "host/output/temporaries.h"
#include "platform/time_of_day.h"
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

constexpr int errorStatus = 2;
// The most characters of an option library's message shown: it may quote a
// whole argument.
constexpr std::size_t optionMessageCharacters = 200;

struct Options {
  std::string script;
  std::optional<std::uint32_t> seed;
  std::string clock;
  std::string stop;
  std::string screen;
  std::string text;
  std::string record;
  std::string trace;
  std::string checkpoints;
  std::string gif;
  std::string gifFrom;
  std::string gifTo;
  int gifScale = host::clip::smallestScale;
};

// A command line that names something impossible.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file name as messages show it.
std::string shownName(const std::string& path) { return escapedText(path, shownNameCharacters); }

std::string readScriptText(const std::string& path) {
  if (path == "-") {
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  }
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw UsageError("cannot read script " + shownName(path) + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read script " + shownName(path) + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw UsageError("cannot read script " + shownName(path) + ": read failed");
  return text.str();
}

// The script with the command line's overrides applied.
Script loadScript(const Options& options) {
  const std::string name = options.script == "-" ? "<stdin>" : options.script;
  Script script = parseScript(readScriptText(options.script), name);
  if (options.seed) script.seed = options.seed;
  if (!options.clock.empty()) {
    const auto clock = platform::parseTimeOfDay(options.clock);
    if (!clock) {
      throw UsageError("--clock: bad time of day " + quotedText(options.clock) +
                       ": HH:MM:SS or HH:MM:SS.CC");
    }
    script.clock = clock;
  }
  if (!options.stop.empty()) {
    const auto stop = readMilliseconds(options.stop, longestRun);
    if (!stop) {
      const bool tooLong = *stop.fault == NumberFault::TooLarge;
      throw UsageError("--stop: bad time " + quotedText(options.stop) + ": " +
                       millisecondsFaultReason(*stop.fault, longestRun) +
                       (tooLong ? " (48 virtual hours)" : ""));
    }
    script.stop = stop.value;
  }
  if (const auto problem = overlongRun(script)) throw UsageError(shownName(name) + ": " + *problem);
  return script;
}

// Runs to the end, an idle settings screen's passes counted at once; a run
// that takes more than a few seconds shows how far it has come on standard
// error when that is a terminal.
RunResult runShowingProgress(ScriptRun& run) {
  if (isatty(STDERR_FILENO) == 0) return run.run(QuietPasses::Counted);
  ProgressLine progress(std::cerr, "kiemura-sim: ", run.stop());
  while (!run.finished()) {
    run.stepCountingQuietPasses();
    progress.update(run.machine().now());
  }
  progress.finish();
  return run.result();
}

using host::output::Output;

// Outputs are written in pieces of this size as they grow.
constexpr std::size_t outputHold = 64 * 1024;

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

// A virtual time given to an option, in milliseconds.
platform::Nanoseconds optionTime(const char* option, const std::string& text) {
  const auto time = readMilliseconds(text, longestRun);
  if (!time) {
    throw UsageError(std::string(option) + ": bad time " + quotedText(text) + ": " +
                     millisecondsFaultReason(*time.fault, longestRun));
  }
  return time.value;
}

// The clip of the run that --gif writes.
host::clip::ClipSettings clipSettings(const Options& options) {
  host::clip::ClipSettings settings;
  settings.scale = options.gifScale;
  if (!options.gifFrom.empty()) settings.from = optionTime("--gif-from", options.gifFrom);
  if (!options.gifTo.empty()) settings.to = optionTime("--gif-to", options.gifTo);
  if (settings.to && *settings.to < settings.from) {
    throw UsageError("--gif-to: the clip ends at " + formatMilliseconds(*settings.to) +
                     " ms, before it starts at " + formatMilliseconds(settings.from) + " ms");
  }
  return settings;
}

int simulate(const Options& options) {
  std::optional<PictureFormat> pictureFormat;
  if (!options.screen.empty()) {
    pictureFormat = pictureFormatFor(options.screen);
    if (!pictureFormat)
      throw UsageError("--screen: " + shownName(options.screen) + " is neither .pgm nor .ppm");
  }
  const host::clip::ClipSettings clip = clipSettings(options);
  const Script script = loadScript(options);
  const Outputs outputs = openOutputs(options);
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
  std::optional<host::clip::ClipObserver> clipObserver;
  if (gif) clipObserver.emplace(host::clip::streamSink(gif->stream()), clip, run);
  const RunResult result = runShowingProgress(run);
  if (clipObserver) clipObserver->finish(result.virtualTime);
  if (checkpointWriter) {
    checkpointWriter->finish(run.record(), run.machine(), result.outcome == Outcome::ProgramEnded);
  }

  if (screen) screen->stream() << pictureFile(run.machine().screen(), *pictureFormat);
  if (text) text->stream() << textDump(run.machine().screen());
  if (record) record->stream() << recordJsonText(run.record());
  // None replaces its file unless all have been written.
  host::output::publishAll(outputs.all());
  std::cout << summaryLine(result) << '\n';
  return 0;
}

// The options of the command line, described for --help.
void describeOptions(CLI::App& app, Options& options) {
  app.set_version_flag("--version", "kiemura-sim " KIEMURA_VERSION);
  app.add_option("SCRIPT", options.script, "the script of key events; - reads standard input")
      ->type_name("FILE")
      ->required();
  app.add_option("--seed", options.seed, "the generator's state after start-up, 0 to 16777215")
      ->type_name("N")
      ->transform(app::decimalIn(0, maxSeed));
  app.add_option("--clock", options.clock, "the time of day at program start")
      ->type_name("HH:MM:SS.CC");
  app.add_option("--stop", options.stop, "end the run at this virtual time")->type_name("MS");
  app.add_option("--screen", options.screen, "write the screen as a .pgm or .ppm picture")
      ->type_name("FILE");
  app.add_option("--text", options.text, "write the screen's text and colours")->type_name("FILE");
  app.add_option("--record", options.record, "write the record as JSON")->type_name("FILE");
  app.add_option("--trace", options.trace, "write one JSON line per tick")->type_name("FILE");
  app.add_option("--checkpoints", options.checkpoints,
                 "write the record and a screen hash at every game end, as JSON lines")
      ->type_name("FILE");
  CLI::Option* gif = app.add_option("--gif", options.gif, "write the screen as an animated GIF")
                         ->type_name("FILE");
  app.add_option("--gif-from", options.gifFrom, "start the GIF at this virtual time")
      ->type_name("MS")
      ->needs(gif);
  app.add_option("--gif-to", options.gifTo, "end the GIF at this virtual time")
      ->type_name("MS")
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
  if (const std::optional<int> status = app::parseCommandLine(app, argc, argv, "kiemura-sim")) {
    return *status;
  }
  try {
    return simulate(options);
  } catch (const ScriptError& error) {
    std::cerr << error.what() << '\n';  // already "FILE:LINE: ..."
  }
  return errorStatus;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return simulatorMain(argc, argv);
  } catch (const std::exception& error) {
    // A message may name a file: shown safely, never cut below a long path.
    std::cerr << "kiemura-sim: " << safeMessage(error.what(), 2 * optionMessageCharacters) << '\n';
  }
  return errorStatus;
}
