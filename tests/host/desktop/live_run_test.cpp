// A live game recorded and played back: key events arriving at awkward
// virtual times and jumps of virtual time, fed the way the desktop host
// feeds them, must give a replay that the simulator plays to the same
// record and screen at every game end.

#include "run/live_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/recorder.h"
#include "host/output/output.h"
#include "run/script.h"
#include "run/script_run.h"
#include "test_folder.h"
#include "test_time.h"

namespace host::desktop {
namespace {

using platform::Nanoseconds;
using run::KeyAction;
namespace keys = platform::keys;

// A host that hands the planned key events over at each place of the cycle,
// as the desktop does: each once the machine has come within a few milliseconds of its
// arrival, stamped up to 5 ms before the arrival (keys taken late, while the
// machine ran ahead). At the planned times it asks for a jump of virtual
// time, as the desktop does when it has fallen behind.
class LiveHost {
 public:
  LiveHost(const run::Script& plan, std::vector<Nanoseconds> skipRequests)
      : plan_(plan), skipRequests_(std::move(skipRequests)) {}

  void attach(run::LiveRun& session) { session_ = &session; }

  void feed(const platform::Machine& machine) {
    constexpr Nanoseconds lead = 3 * ms;
    while (nextKey_ < plan_.keyEvents.size() &&
           plan_.keyEvents[nextKey_].at <= machine.now() + lead) {
      const run::KeyEvent& event = plan_.keyEvents[nextKey_++];
      const Nanoseconds asked = event.at - static_cast<Nanoseconds>(jitter() % (5 * ms));
      session_->newBatch();
      const auto delivered = session_->deliverKey(event.key, event.action, asked);
      if (delivered && delivered->at != asked) ++stampsMoved;
    }
    if (nextSkip_ < skipRequests_.size() && machine.now() >= skipRequests_[nextSkip_]) {
      ++nextSkip_;
      session_->requestSkip(machine.now() + 300 * ms);
    }
  }

  int stampsMoved = 0;

 private:
  std::uint64_t jitter() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }

  run::Script plan_;
  std::vector<Nanoseconds> skipRequests_;
  run::LiveRun* session_ = nullptr;
  std::size_t nextKey_ = 0;
  std::size_t nextSkip_ = 0;
  std::uint64_t state_ = 12345;
};

struct LiveRun {
  std::string replay;
  std::string checkpoints;
  int stampsMoved = 0;
};

// Where a live run's replay goes, when not to a string, and how far the run
// goes before it is killed (0: never).
struct RecordingTo {
  std::ostream* out = nullptr;
  Recorder::Settle settle = [](std::string_view) {};
  int killedAfterGameEnds = 0;
};

// Plays the plan live at 23:59:57.00 until the program ends or 40 s pass.
LiveRun playLive(const run::Script& plan, std::vector<Nanoseconds> skipRequests,
                 const RecordingTo& to = {}) {
  constexpr std::int64_t startHundredths = platform::hundredthsPerDay - 300;
  std::ostringstream replay;
  std::ostringstream checkpoints;
  Recorder recorder(to.out != nullptr ? *to.out : replay, startHundredths, to.settle);
  run::CheckpointWriter checkpointWriter(checkpoints);
  run::RunState state(startHundredths);
  platform::Machine& machine = state.machine;
  const cycle::Cycle& cycle = state.cycle;
  run::LiveRun session(state, &recorder, &checkpointWriter);
  LiveHost host(plan, std::move(skipRequests));
  host.attach(session);
  int gameEnds = 0;
  while (!cycle.ended() && !(machine.now() >= 40'000 * ms && session.mayStopHere())) {
    host.feed(machine);
    const std::optional<cycle::Step> step = session.advance();
    if (step && step->end != game::GameEnd::None && ++gameEnds == to.killedAfterGameEnds) {
      std::raise(SIGKILL);
    }
  }
  session.finish();
  return {replay.str(), checkpoints.str(), host.stampsMoved};
}

// The checkpoints of the simulator's run of a replay.
std::string playBack(const std::string& replay) {
  std::ostringstream checkpoints;
  run::ScriptRun run(run::parseScript(replay, "replay"));
  run::CheckpointWriter writer(checkpoints);
  run.addObserver(writer);
  const run::RunResult result = run.run();
  writer.finish(run.record(), run.machine(), result.outcome == run::Outcome::ProgramEnded);
  return checkpoints.str();
}

std::vector<nlohmann::json> lines(const std::string& text) {
  std::vector<nlohmann::json> parsed;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) parsed.push_back(nlohmann::json::parse(line));
  return parsed;
}

// Settings: the fine system (row 6) and two players (row 8); a game that
// both players steer, one ended with Esc, one with both worms crossing
// paths; then Esc on the settings screen. Presses are short, as a player's.
const char* const plan =
    "at 300 press kp2\nat 340 release kp2\nat 400 press kp2\nat 440 release kp2\n"
    "at 500 press down\nat 540 release down\nat 600 press down\nat 640 release down\n"
    "at 700 press down\nat 740 release down\n"
    "at 800 press right\nat 840 release right\n"
    "at 900 press down\nat 940 release down\nat 1000 press down\nat 1040 release down\n"
    "at 1100 press kp6\nat 1140 release kp6\n"
    "at 1600 press enter\nat 1680 release enter\n"
    "at 1700 press left\nat 1750 press a\nat 2100 release a\nat 2300 release left\n"
    "at 2400 press up\nat 2600 press d\nat 2900 release up\nat 3000 release d\n"
    "at 12000 press enter\nat 12060 release enter\n"
    "at 12500 press right\nat 12700 press esc\nat 12760 release esc\nat 12800 release right\n"
    "at 18000 press enter\nat 18060 release enter\n"
    "at 18400 press left\nat 18450 press d\nat 19400 release d\nat 19500 release left\n"
    "at 34000 press esc\nat 34060 release esc\n";

TEST(LiveRun, ARecordedGamePlaysBackToTheSameRecordAndScreenAtEveryGameEnd) {
  // Jumps in the settings loop, in games and in a wipe.
  const std::vector<Nanoseconds> skipRequests{1150 * ms, 2000 * ms, 12'900 * ms, 13'500 * ms,
                                              19'000 * ms};
  const LiveRun live = playLive(run::parseScript(plan, "plan"), skipRequests);
  EXPECT_GT(live.stampsMoved, 0);
  const run::Script replay = run::parseScript(live.replay, "replay");
  EXPECT_EQ(replay.skips.size(), skipRequests.size());
  ASSERT_TRUE(replay.seed.has_value());
  ASSERT_TRUE(replay.stop.has_value());

  EXPECT_EQ(playBack(live.replay), live.checkpoints);

  const std::vector<nlohmann::json> checkpoints = lines(live.checkpoints);
  ASSERT_EQ(checkpoints.size(), 4u);
  EXPECT_EQ(checkpoints[1]["end"], "esc");
  EXPECT_EQ(checkpoints[3]["end"], "exit");
  EXPECT_EQ(checkpoints[0]["record"]["SYS!"], 1);
  EXPECT_EQ(checkpoints[0]["record"]["PEL!"], 2);
}

// The replay of the plan as a run killed after `gameEnds` game ends leaves
// it in `path`.
void recordKilled(const run::Script& planned, const std::filesystem::path& path, int gameEnds) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    output::Output out(output::findTarget(path.string()), 0);
    playLive(planned, {},
             {&out.stream(), [&out](std::string_view ending) { out.publish(ending); }, gameEnds});
    _exit(1);  // ran to the end: not killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

TEST(LiveRun, AReplayKilledAfterAGameEndPlaysToThatGameEndAndNoFurther) {
  namespace fs = std::filesystem;
  const run::Script planned = run::parseScript(plan, "plan");
  const std::vector<nlohmann::json> whole = lines(playLive(planned, {}).checkpoints);
  ASSERT_EQ(whole.size(), 4u);  // three game ends, then the program's end
  const fs::path folder = testFolder("live_run_killed");
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int gameEnds = 1; gameEnds <= 3; ++gameEnds) {
    const fs::path path = folder / ("replay-" + std::to_string(gameEnds) + ".txt");
    recordKilled(planned, path, gameEnds);
    std::ifstream in(path, std::ios::binary);
    const std::string replay{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<nlohmann::json> replayed = lines(playBack(replay));
    ASSERT_EQ(replayed.size(), static_cast<std::size_t>(gameEnds) + 1) << replay;
    for (int end = 0; end < gameEnds; ++end) EXPECT_EQ(replayed[end], whole[end]) << gameEnds;
    // Stopped just after that game end: no key held on into a game or an
    // exit that never happened.
    EXPECT_EQ(replayed.back()["end"], "stop") << gameEnds;
    EXPECT_EQ(replayed.back()["game"], whole[gameEnds - 1]["game"]) << gameEnds;
  }
  // Each replay was put in place at start-up: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  fs::remove_all(folder);
}

TEST(LiveRun, AKeyTakesEffectAtTheStampItGets) {
  run::RunState state;
  platform::Machine& machine = state.machine;
  run::LiveRun session(state, nullptr, nullptr);
  machine.clock().skipTo(10 * ms);
  machine.flushTypeAhead();  // the keyboard has delivered up to now
  const Nanoseconds flushed = machine.now();
  EXPECT_EQ(session.deliverKey(keys::a, KeyAction::Press, 2 * ms)->at, flushed + 1);
  // Never before the latest event either, nor moved when it is later.
  EXPECT_EQ(session.deliverKey(keys::a, KeyAction::Release, 5 * ms)->at, flushed + 1);
  EXPECT_EQ(session.deliverKey(keys::d, KeyAction::Press, 50 * ms)->at, 50 * ms);
}

TEST(LiveRun, AJumpWaitsForAPlaceBetweenStepsThatNoOtherShares) {
  // A game that runs into the wall; a jump asked for right after the game
  // end (which takes no time) is made one step later.
  std::ostringstream replay;
  Recorder recorder(replay, platform::noonHundredths, [](std::string_view) {});
  run::RunState state;
  platform::Machine& machine = state.machine;
  run::Script keys = run::parseScript("at 300 press enter\nat 380 release enter", "k");
  for (const run::KeyEvent& event : keys.keyEvents) {
    if (event.action == KeyAction::Press) {
      machine.keyboard().press(event.key, event.at);
    } else {
      machine.keyboard().release(event.key, event.at);
    }
  }
  const cycle::Cycle& cycle = state.cycle;
  run::LiveRun session(state, &recorder, nullptr);
  while (session.step().ran != game::Routine::HELL) ASSERT_FALSE(cycle.ended());
  const Nanoseconds gameEnd = machine.now();
  session.requestSkip(gameEnd + 1000 * ms);
  session.step();  // the first wipe step, from where the game ended
  const Nanoseconds afterWipeStep = machine.now();
  EXPECT_LT(afterWipeStep, gameEnd + 1000 * ms);
  session.step();
  EXPECT_GT(machine.now(), gameEnd + 1000 * ms);
  session.finish();
  const run::Script recorded = run::parseScript(replay.str(), "replay");
  const std::vector<run::ClockSkip> skips{{afterWipeStep, gameEnd + 1000 * ms}};
  EXPECT_EQ(recorded.skips, skips);
}

}  // namespace
}  // namespace host::desktop
