#include "host/browser/session.h"

#include <limits>

#include "host/headless/text_dump.h"
#include "run/milliseconds.h"
#include "run/record_json.h"

namespace host::browser {

namespace {

// The script of a run: the replay as the page gave it, or for a game at the
// keyboard one that starts at the browser's time of day and never stops.
run::Script scriptFor(const page::RunRequest& request) {
  if (request.kind != page::RunKind::Play) return run::parseScript(request.script, request.name);
  run::Script script;
  script.clock = page::localHundredths();
  script.stop = std::numeric_limits<platform::Nanoseconds>::max();
  return script;
}

}  // namespace

Session::Session(const page::RunRequest& request)
    : kind_(request.kind),
      script_(scriptFor(request)),
      feed_(kind_ == page::RunKind::Play ? std::optional<KeyFeed>(std::in_place, *script_.clock)
                                         : std::nullopt),
      host_(kind_, feed_ ? &*feed_ : nullptr),
      run_(script_) {
  run_.addObserver(*this);
}

Session::~Session() = default;

void Session::run() {
  page::runStarted(kind_);
  while (!run_.finished()) {
    host_.sync(run_.machine(), run_.cycle());
    // The passes an idle wait waited through are alike: counted at once, up
    // to the first key.
    if (const auto lastBegan = run_.repeatQuietPasses(host_.catchingUpTo())) {
      host_.passesCountedUpTo(*lastBegan);
    } else {
      run_.advance();
    }
  }
  const run::RunResult result = run_.result();
  host_.show(run_.machine().screen());
  const std::string record = run::recordJsonText(run_.record());
  if (host_.stopped()) {
    page::runEnded("stopped", "", record);
  } else {
    page::runEnded("ended", run::summaryLine(result), record);
  }
}

void Session::observe(const cycle::Step& step, const game::Record& record,
                      const platform::Machine& machine) {
  if (step.end != game::GameEnd::None) {
    page::gameEnded(run::formatMilliseconds(machine.now()), game::gameEndName(step.end),
                    run::recordJsonText(record));
  }
  // Game end takes no time of its own: the state right after it cannot be
  // told apart from the state before it by a stop time, so a question
  // waits for the next step.
  if (host_.questionWaiting() && step.ran != game::Routine::HELL) {
    answerQuestion();
    host_.questionAnswered();
  }
}

run::Script Session::replaySoFar() const {
  const platform::Nanoseconds now = run_.machine().now();
  if (feed_) return feed_->replay(now);
  run::Script script = script_;
  script.stop = now;
  return script;
}

void Session::answerQuestion() {
  if (!page::takeQuestion()) return;
  const platform::Machine& machine = run_.machine();
  host_.show(machine.screen());
  page::Answer answer;
  answer.at = run::formatMilliseconds(machine.now());
  answer.replay = run::formatScript(replaySoFar());
  answer.recordJson = run::recordJsonText(run_.record());
  answer.text = host::headless::textDump(machine.screen());
  answer.indices = host_.picture().indices();
  answer.height = host_.picture().height();
  page::answer(answer);
}

}  // namespace host::browser
