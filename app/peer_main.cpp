// kiemura-peer: one side of an online game with no window, for tests and
// CI. It hosts or joins as the game does, plays its own player's keys from a
// script at real pace (player 1 every key but A and D, player 2 A and D)
// over the real wire, and at the end writes the session's replay and
// checkpoints, the same on both sides. The host plays the script's game (its
// clock and seed) and ends the session at the script's stop. Exit status 0
// when the session was played and ended as it should, 1 when it never began
// or ended on a fault (the replay still written), 2 for a command line or a
// file it cannot use.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/online/online_session.h"
#include "host/output/output.h"
#include "host/output/output_error.h"
#include "host/output/output_set.h"
#include "host/output/temporaries.h"
#include "host/script_file.h"
#include "net/scripted_player.h"
#include "online_option.h"
#include "option_values.h"
#include "program_face.h"
#include "run/script_run.h"

namespace {

constexpr const char* program = "kiemura-peer";
// A command line or a file it cannot use is status 2; a session that never
// began or ended on a fault, 1.
constexpr app::ProgramFace face(program, app::usageStatus);
// Outputs are written in pieces of this size as they grow.
constexpr std::size_t outputHold = 64 * 1024;

struct Options {
  app::OnlineCommand online;
  std::string script;
  std::string record;
  std::string checkpoints;
};

platform::Nanoseconds realNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Tells on standard error the failures of writes not yet told; whether
// there were any.
bool tellFailures(const std::vector<host::output::Output*>& outputs) {
  bool failed = false;
  for (host::output::Output* output : outputs) {
    if (const std::string message = output->untoldFailure(); !message.empty()) {
      face.tell(message);
      failed = true;
    }
  }
  return failed;
}

// When the peer next has something to do: hand on its next key at its
// stamp, end the session at the script's stop (the host), and at the
// latest when it tells the friend again how far it has come, taking the
// friend's messages on the way. The game itself runs on to whenever the
// peer wakes: with no window, nothing is to be shown in between.
platform::Nanoseconds nextWake(const net::Peer& peer, const net::ScriptedPlayer& player,
                               std::optional<platform::Nanoseconds> stop,
                               platform::Nanoseconds now) {
  platform::Nanoseconds wake = now + net::upToInterval;
  for (const std::optional<platform::Nanoseconds> at : {player.nextAt(), stop}) {
    if (!at) continue;
    if (const std::optional<platform::Nanoseconds> real = peer.realTimePast(*at)) {
      wake = std::min(wake, *real);
    }
  }
  return wake;
}

std::unique_ptr<host::output::Output> openOutput(std::optional<host::output::Target> target) {
  if (!target) return nullptr;
  return std::make_unique<host::output::Output>(std::move(*target), outputHold);
}

int playPeer(const Options& options, const host::online::OnlineOptions& online) {
  const run::Script script = host::readScriptFile(options.script, "the script");
  auto targets = host::output::findTargets(
      {{"--record", options.record}, {"--checkpoints", options.checkpoints}},
      {{"the script", options.script}});
  host::output::removeTemporariesOnSignals();
  const auto record = openOutput(std::move(targets[0]));
  const auto checkpoints = openOutput(std::move(targets[1]));
  std::vector<host::output::Output*> outputs;
  for (host::output::Output* output : {record.get(), checkpoints.get()}) {
    if (output != nullptr) outputs.push_back(output);
  }

  const bool hosts = online.side == host::online::Side::Host;
  host::online::OnlineSession session(online, script.clock.value_or(platform::noonHundredths),
                                      script.seed);
  net::Peer& peer = session.peer();
  if (checkpoints) peer.writeCheckpoints(checkpoints->stream());
  net::ScriptedPlayer player(peer.player(), script);
  const platform::Nanoseconds stop = run::stopTime(script);
  bool quitting = false;
  bool writesFailed = false;
  while (!session.over()) {
    const platform::Nanoseconds now = realNow();
    // The run first: the keys whose stamps it has reached go at once.
    session.advanceTo(now, std::cout, program);
    player.feed(peer, now);
    // The checkpoints are written as the session goes: a write that fails
    // is told at once, and the session plays on for the other side.
    writesFailed = tellFailures(outputs) || writesFailed;
    if (hosts && !quitting && peer.now() >= stop) {
      peer.quit("the host's script ended");
      quitting = true;
    }
    const std::optional<platform::Nanoseconds> ending =
        hosts && !quitting ? std::optional(stop) : std::nullopt;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(nextWake(peer, player, ending, now))));
  }
  if (!session.began()) {
    face.tell("no game: " + session.endReason());
    return app::failureStatus;
  }
  if (record) record->stream() << run::formatScript(peer.replay());
  std::cout << program << ": the session ended: " << session.endReason() << std::endl;
  // No file is replaced once an output has failed.
  if (writesFailed) return app::failureStatus;
  try {
    host::output::publishAll(outputs);
  } catch (const host::output::OutputError& error) {
    face.tell(error.what());
    return app::failureStatus;
  }
  return session.endedOnFault() ? app::failureStatus : 0;
}

int peerMain(int argc, char** argv) {
  Options options;
  CLI::App app{
      "One side of an online Kiemura game with no window: plays its player's keys\n"
      "from a script over the real wire and writes the session's replay.",
      program};
  app.set_version_flag("--version", "kiemura-peer " KIEMURA_VERSION);
  app.add_option("SCRIPT", options.script, "the script whose keys this side's player plays")
      ->type_name("FILE")
      ->check(app::fileName())
      ->required();
  app::addOnlineOptions(app, options.online);
  app.add_option("--record", options.record, "write the session's replay to FILE at the end")
      ->type_name("FILE")
      ->check(app::fileName());
  app.add_option("--checkpoints", options.checkpoints,
                 "write the record and a screen hash at every game end, as JSON lines")
      ->type_name("FILE")
      ->check(app::fileName());
  if (const std::optional<int> status = face.readCommandLine(app, argc, argv)) return *status;
  const std::optional<host::online::OnlineOptions> online = app::onlineOptions(options.online);
  if (!online) throw app::UsageError("--host or --join is needed");
  return playPeer(options, *online);
}

}  // namespace

int main(int argc, char** argv) {
  return face.run([&] { return peerMain(argc, argv); });
}
