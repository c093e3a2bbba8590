// Short random two-player games between two headless peers over links of
// random latency and jitter, some with the link going down and coming
// back: every game must end with the same replay on both sides and the
// checkpoints the simulator writes for it. KIEMURA_NET_SOAK_GAMES games in
// all (200 unless set), in KIEMURA_NET_SOAK_SHARDS threads (4 unless set).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/two_peers.h"
#include "test_time.h"

namespace net {
namespace {

using testing::playSession;
using testing::Restart;
using testing::SessionResult;
using testing::SessionSetup;
using testing::simulatorCheckpoints;

std::uint64_t setting(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text == nullptr ? otherwise : std::strtoull(text, nullptr, 10);
}

// A game: the settings screen set to two players, then a few seconds of
// both players' keys at random (Esc and Enter among them now and then, so
// that games end and start again and the program may end), then the stop.
run::Script randomGame(std::mt19937_64& random) {
  using namespace platform::keys;
  run::Script script;
  script.clock = static_cast<std::int64_t>(random() % 8'640'000);
  script.seed = static_cast<std::uint32_t>(random() % (run::maxSeed + 1));
  Nanoseconds at = 300 * ms;
  const auto tap = [&script, &at](platform::Key key) {
    script.keyEvents.push_back({at, run::KeyAction::Press, key});
    script.keyEvents.push_back({at + 60 * ms, run::KeyAction::Release, key});
    at += 150 * ms;
  };
  for (int row = 0; row < 7; ++row) tap(down);
  tap(right);
  tap(enter);
  const Nanoseconds play = at + 500 * ms;
  const Nanoseconds stop = play + static_cast<Nanoseconds>(2000 + random() % 4000) * ms;
  const std::vector<platform::Key> keysOf[2] = {{left, right, up, keypad4, keypad6, enter, esc},
                                                {a, d, enter, esc}};
  for (int player = 0; player < 2; ++player) {
    std::vector<platform::Key> held;
    for (Nanoseconds time = play; time < stop;
         time += static_cast<Nanoseconds>(30 + random() % 400) * ms) {
      const std::vector<platform::Key>& keys = keysOf[player];
      // Esc and Enter rarely, the steering keys often.
      platform::Key key = keys[random() % keys.size()];
      if ((key == esc || key == enter) && random() % 6 != 0) key = keys[0];
      const bool down = std::find(held.begin(), held.end(), key) == held.end();
      script.keyEvents.push_back(
          {time, down ? run::KeyAction::Press : run::KeyAction::Release, key});
      if (down) {
        held.push_back(key);
      } else {
        std::erase(held, key);
      }
    }
  }
  std::stable_sort(script.keyEvents.begin(), script.keyEvents.end(),
                   [](const run::KeyEvent& x, const run::KeyEvent& y) { return x.at < y.at; });
  script.stop = stop;
  return script;
}

SessionSetup randomLink(std::mt19937_64& random) {
  SessionSetup setup;
  const Nanoseconds roundTrip = static_cast<Nanoseconds>(random() % 301) * ms;
  const Nanoseconds jitter =
      static_cast<Nanoseconds>(random() % static_cast<std::uint64_t>(roundTrip / 2 + 1));
  setup.link = {roundTrip, jitter, random()};
  setup.inputDelay = static_cast<Nanoseconds>(random() % 3) * 20 * ms;
  if (random() % 4 == 0) {
    setup.outages.push_back({static_cast<Nanoseconds>(1000 + random() % 4000) * ms,
                             static_cast<Nanoseconds>(50 + random() % 3000) * ms});
    // A third of the links that go take the joiner's program with them, a
    // third the host's: a new program comes back.
    setup.outages.back().restart = static_cast<Restart>(random() % 3);
  }
  return setup;
}

// Whose program started again, for a fault's line.
std::string restartNote(const SessionSetup& setup) {
  if (setup.outages.empty()) return {};
  switch (setup.outages.back().restart) {
    case Restart::None:
      return {};
    case Restart::Joiner:
      return ", the joiner started again";
    case Restart::Host:
      return ", the host started again";
  }
  return {};
}

// Why the game went wrong, or nothing.
std::string fault(const SessionResult& session) {
  if (session.host.status.connection != Connection::Ended)
    return "the host did not end: " + session.host.status.line() + " / " +
           session.joiner.status.line();
  if (session.joiner.status.connection != Connection::Ended)
    return "the joiner did not end: " + session.joiner.status.line();
  // No link here stays down for the rejoin time: every end on a fault is one.
  if (session.host.status.fault || session.joiner.status.fault)
    return "ended on a fault: " + session.host.status.reason + " / " + session.joiner.status.reason;
  if (session.host.replay != session.joiner.replay) {
    return "the replays differ (" + session.host.status.reason + " / " +
           session.joiner.status.reason + "):\n" + session.host.replay + "----\n" +
           session.joiner.replay;
  }
  if (session.host.checkpoints != session.joiner.checkpoints) return "the checkpoints differ";
  if (session.host.checkpoints != simulatorCheckpoints(session.host.replay))
    return "the checkpoints are not the simulator's";
  return {};
}

TEST(NetSoak, RandomGamesEndTheSameOnBothSides) {
  const std::uint64_t games = setting("KIEMURA_NET_SOAK_GAMES", 200);
  const std::uint64_t shards = std::max<std::uint64_t>(1, setting("KIEMURA_NET_SOAK_SHARDS", 4));
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> desyncs{0};
  std::atomic<std::uint64_t> rollbacks{0};
  std::atomic<std::uint64_t> rejoined{0};
  // By whose program started again: the joiner's, the host's.
  std::atomic<std::uint64_t> restarted[2] = {0, 0};
  std::vector<std::string> faults(games);
  std::vector<std::thread> threads;
  for (std::uint64_t shard = 0; shard < shards; ++shard) {
    threads.emplace_back([&] {
      for (std::uint64_t game = next++; game < games; game = next++) {
        std::mt19937_64 random(game);
        const run::Script script = randomGame(random);
        const SessionSetup setup = randomLink(random);
        const SessionResult session = playSession(script, setup);
        faults[game] = fault(session);
        if (!faults[game].empty())
          faults[game] += " (round trip " + std::to_string(setup.link.roundTrip / ms) +
                          " ms, jitter " + std::to_string(setup.link.jitter / ms) +
                          " ms, input delay " + std::to_string(setup.inputDelay / ms) + " ms, " +
                          std::to_string(setup.outages.size()) + " outages" + restartNote(setup) +
                          ")";
        if (!faults[game].empty()) ++desyncs;
        rollbacks +=
            session.host.counts.rollbacks.rollbacks + session.joiner.counts.rollbacks.rollbacks;
        if (!setup.outages.empty()) ++rejoined;
        if (!setup.outages.empty() && setup.outages.back().restart != Restart::None)
          ++restarted[setup.outages.back().restart == Restart::Joiner ? 0 : 1];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::uint64_t game = 0; game < games; ++game) {
    EXPECT_EQ(faults[game], "") << "game " << game;
  }
  std::cout << games << " games, " << rejoined << " with the link down and back (" << restarted[0]
            << " of them with the joiner's program started again, " << restarted[1]
            << " with the host's), " << rollbacks << " rollbacks, " << desyncs << " desyncs\n";
  EXPECT_EQ(desyncs, 0U);
}

}  // namespace
}  // namespace net
