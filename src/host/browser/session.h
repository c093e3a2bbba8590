#pragma once
// One run of the game in the page: a game played at the keyboard, or a
// replay script played at real pace or as fast as it goes. Every run is the
// simulator's own run of a script (a game at the keyboard is a script that
// starts at the browser's time of day and gets its keys as they come), with
// the browser host attached, so that a replay plays in the page exactly as
// in the simulator. The session reports every game end to the page and
// answers its questions between two steps of the cycle.

#include <memory>
#include <optional>

#include "host/browser/key_feed.h"
#include "host/browser/page.h"
#include "host/browser/page_host.h"
#include "host/browser/page_run.h"
#include "run/script.h"
#include "run/script_run.h"

namespace host::browser {

class Session : public PageRun, private run::StepObserver {
 public:
  // A run as the page asked for it; throws run::ScriptError when its
  // replay script cannot be read.
  explicit Session(const page::RunRequest& request);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs until the program ends, the replay's stop comes or the page asks
  // for another run, then reports how it ended.
  void run() override;
  void answerQuestion() override;

 private:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;
  // What was played so far, as a script that stops now.
  run::Script replaySoFar() const;

  page::RunKind kind_;
  run::Script script_;
  std::optional<KeyFeed> feed_;
  PageHost host_;
  run::ScriptRun run_;
};

}  // namespace host::browser
