// The game in the browser: the page asks for runs (a game at the keyboard,
// a replay at real pace, a replay as fast as it goes, an online game with a
// friend elsewhere) and the host plays
// them one after the other, for as long as the page is open. Between two
// runs it answers the page's questions from the run that ended.

#include <memory>

#include "host/browser/online_session.h"
#include "host/browser/page.h"
#include "host/browser/session.h"
#include "run/script.h"
#include "wire/join_target.h"

namespace {

using namespace host::browser;

// How long the host waits for the page between runs before it looks again
// (a request or a question ends the wait at once), in milliseconds.
constexpr int idleWait = 1000;
// How often it looks while a question waits that no run can answer.
constexpr int idlePoll = 20;

page::RunRequest nextRun(PageRun* last) {
  for (;;) {
    if (auto request = page::takeRun()) return *request;
    const int waiting = page::poll();
    if ((waiting & page::keysWaiting) != 0) {
      while (page::takeKey()) {
      }
    }
    if ((waiting & page::questionWaiting) == 0) {
      page::waitForPage(idleWait);
    } else if (last != nullptr) {
      last->answerQuestion();
    } else {
      page::sleep(idlePoll);
    }
  }
}

std::unique_ptr<PageRun> startRun(const page::RunRequest& request) {
  if (request.kind == page::RunKind::Online) return std::make_unique<OnlineSession>(request);
  return std::make_unique<Session>(request);
}

}  // namespace

int main() {
  std::unique_ptr<PageRun> last;
  for (;;) {
    const page::RunRequest request = nextRun(last.get());
    last.reset();
    try {
      last = startRun(request);
    } catch (const run::ScriptError& error) {
      page::runEnded("error", error.what(), "");
      continue;
    } catch (const wire::JoinError& error) {
      page::runEnded("error", error.what(), "");
      continue;
    }
    last->run();
  }
}
